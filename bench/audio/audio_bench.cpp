// What sound costs a frame: mixing one 1/60 s frame of the recording
// (--audio-out) with 0 to 23 effects playing over the music, and loading
// the game's sounds when the audio system starts.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/audio/mix_recording.h"
#include "engine/audio/sound_bank.h"

namespace pf::bench {
namespace {

const SoundBank& GameSounds() {
  static SoundBank bank = [] {
    SoundBank b;
    b.LoadFolder(std::string(PF_SOURCE_ASSETS) + "/sounds");
    return b;
  }();
  return bank;
}

// One frame of the recording: 735 samples mixed, clipped and kept.
void BM_RecordFrame(benchmark::State& state) {
  const SoundBank& bank = GameSounds();
  const SoundData* music = bank.Find("Music");
  const SoundData* effect = bank.Find("Win");  // the longest effect: it plays through the run
  MixRecording recording;
  recording.Mixer().SetMusic(music, 0.3f);
  double time = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (recording.Samples().size() > 44100u * 600) {  // ten minutes kept: start again
      recording = MixRecording{};
      recording.Mixer().SetMusic(music, 0.3f);
      time = 0;
    }
    while (recording.Mixer().PlayingEffects() < static_cast<size_t>(state.range(0)))
      recording.Mixer().Start(*effect, 0.5f,
                              1.0f + 0.01f * static_cast<float>(recording.Mixer().PlayingEffects()));
    state.ResumeTiming();
    time += 1.0 / 60;
    recording.AdvanceTo(time);
  }
  state.SetLabel(std::to_string(state.range(0)) + " effects + music");
}
BENCHMARK(BM_RecordFrame)->Arg(0)->Arg(4)->Arg(23)->Unit(benchmark::kMicrosecond);

void BM_LoadGameSounds(benchmark::State& state) {
  for (auto _ : state) {
    SoundBank bank;
    bank.LoadFolder(std::string(PF_SOURCE_ASSETS) + "/sounds");
    benchmark::DoNotOptimize(bank.Count());
  }
}
BENCHMARK(BM_LoadGameSounds)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pf::bench

BENCHMARK_MAIN();
