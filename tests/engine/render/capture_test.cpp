// Screen capture, blits, read-back, PNG files.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "core/render/material.h"
#include "core/render/renderer.h"
#include "render_fixture.h"

namespace pf::test {
namespace {

namespace fs = std::filesystem;
// Follows a screenshot from the drawn frame through render targets into a texture, then to PNG
// bytes and a file. Two row orders meet here: texture pixels start at the bottom row and decoded
// PNG pixels at the top one, so the same point has a different y in each. The temporary-target
// pool and the active render target are static state shared between tests, so each test gives back
// what it takes. Tests that check drawn colours skip without a GPU, while the encoding, file and
// pool tests need none.
const Color kBlue{0, 0, 1, 1};

struct TempDir {
  fs::path path;
  TempDir() {
    // The process id keeps test processes running side by side apart, and the object's address
    // separates two instances alive in one process.
    path = fs::temp_directory_path() / ("pf_render_" + std::to_string(::getpid()) + "_" +
                                        std::to_string(reinterpret_cast<uintptr_t>(this)));
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

struct DecodedPng {
  int width = 0, height = 0, channels = 0;
  std::vector<uint8_t> pixels;  // top row first, as PNG stores it
  // Gives red, green and blue only, dropping any alpha. Nothing checks the range, so x and
  // yFromTop must lie inside the image and it must have at least three channels. In a 3-pixel-wide
  // RGB image, At(0, 1) starts at byte (1 * 3 + 0) * 3 = 9.
  std::array<int, 3> At(int x, int yFromTop) const {
    const uint8_t* p = pixels.data() +
                       (static_cast<size_t>(yFromTop) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                           static_cast<size_t>(channels);
    return {p[0], p[1], p[2]};
  }
};

DecodedPng Decode(const std::vector<uint8_t>& bytes) {
  DecodedPng d;
  // The final 0 keeps the channel count stored in the file, which lets a test tell RGB from RGBA.
  uint8_t* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &d.width, &d.height,
                                        &d.channels, 0);
  if (!data) throw std::runtime_error("not a PNG");
  // The decoder's buffer has to be freed by hand, so the pixels are copied out first.
  d.pixels.assign(data, data + static_cast<size_t>(d.width) * static_cast<size_t>(d.height) *
                                   static_cast<size_t>(d.channels));
  stbi_image_free(data);
  return d;
}

// A file that can't be opened gives an empty vector, not an error.
std::vector<uint8_t> ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Png, RowZeroIsTheBottomOfTheImage) {
  // Both formats are tried because the bytes per pixel, and so every offset, change from 3 to 4.
  for (bool alpha : {false, true}) {
    Texture2D t(3, 2, alpha);
    auto set = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
      uint8_t* p = t.Pixels().data() +
                   (static_cast<size_t>(y) * 3 + static_cast<size_t>(x)) * static_cast<size_t>(t.Channels());
      p[0] = r;
      p[1] = g;
      p[2] = b;
      if (alpha) p[3] = 255;
    };
    set(0, 0, 255, 0, 0);  // bottom left red
    set(2, 1, 0, 0, 255);  // top right blue
    DecodedPng png = Decode(t.EncodeToPNG());
    EXPECT_EQ(png.width, 3);
    EXPECT_EQ(png.height, 2);
    EXPECT_EQ(png.channels, alpha ? 4 : 3);
    // Texture row 0 of two comes out as PNG row 2 - 1 - 0 = 1.
    EXPECT_EQ(png.At(0, 1), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(png.At(2, 0), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(png.At(1, 0), (std::array<int, 3>{0, 0, 0}));
  }
}

TEST(Png, EmptyTextureIsAnErrorNotACrash) {
  // One zero side is enough to leave no pixels, whatever the other side is.
  Texture2D t(0, 5);
  EXPECT_THROW(t.EncodeToPNG(), std::runtime_error);
}

TEST(WriteAllBytes, ReplacesAnExistingFile) {
  TempDir dir;
  fs::path file = dir.path / "a.bin";
  WriteAllBytes(file.string(), {1, 2, 3, 4});
  // The second write is shorter, so leftover bytes 3 and 4 would show if the old content were not
  // cut off.
  WriteAllBytes(file.string(), {9, 8});
  EXPECT_EQ(ReadFile(file), (std::vector<uint8_t>{9, 8}));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator{}), 1)
      << "nothing beside it";
}

TEST(WriteAllBytes, MissingFolderThrowsWithTheReasonAndWritesNothing) {
  TempDir dir;
  fs::path file = dir.path / "Screenshots" / "shot.png";
  try {
    WriteAllBytes(file.string(), {1});
    // FAIL records the failure and returns without throwing, so the handler below sees only what
    // WriteAllBytes threw.
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("shot.png"), std::string::npos) << what;
    EXPECT_NE(what.find("its folder " + (dir.path / "Screenshots").string() + " does not exist"),
              std::string::npos)
        << what;
  }
  // The missing folder must not be created on the way to the error either.
  EXPECT_TRUE(fs::is_empty(dir.path));
}

TEST(WriteAllBytes, ADirectoryInTheWayKeepsItIntact) {
  TempDir dir;
  fs::create_directories(dir.path / "taken");
  EXPECT_THROW(WriteAllBytes((dir.path / "taken").string(), {1, 2}), std::runtime_error);
  EXPECT_TRUE(fs::is_directory(dir.path / "taken"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator{}), 1)
      << "nothing beside it";
}

TEST(TemporaryTargets, ComeBackFromThePoolAndAreCounted) {
  // The count covers the whole process, so the checks are relative to this starting value.
  int before = RenderTexture::TemporariesInUse();
  RenderTexture* a = RenderTexture::GetTemporary(64, 32);
  RenderTexture* b = RenderTexture::GetTemporary(64, 32);
  EXPECT_NE(a, b) << "a target in use is never handed out twice";
  EXPECT_EQ(a->width, 64);
  EXPECT_EQ(a->height, 32);
  EXPECT_EQ(a->depthBits, 24);
  EXPECT_EQ(RenderTexture::TemporariesInUse(), before + 2);
  RenderTexture::ReleaseTemporary(a);
  RenderTexture::ReleaseTemporary(a);  // a second release changes nothing
  EXPECT_EQ(RenderTexture::TemporariesInUse(), before + 1);
  // At this point b is still out and only a has been given back, so a matching request must return
  // a.
  RenderTexture* c = RenderTexture::GetTemporary(64, 32);
  EXPECT_EQ(c, a) << "the released target is reused";
  RenderTexture::ReleaseTemporary(b);
  RenderTexture::ReleaseTemporary(c);
  RenderTexture::ReleaseTemporary(nullptr);
  EXPECT_EQ(RenderTexture::TemporariesInUse(), before);
}

TEST(CaptureWithoutGpu, FailsWithAClearErrorAndNeverCrashes) {
  RenderWorld w(540, 960, /*gpu=*/false);
  w.MakeCamera({0, 0, -10}, Projection::Orthographic, Color::Black());
  w.engine->RunFrame();
  EXPECT_FALSE(w.render->HasGpu());
  // Getting a target works without a GPU; only using it fails.
  RenderTexture* a = RenderTexture::GetTemporary(Screen::Width(), Screen::Height());
  try {
    ScreenCapture::CaptureIntoRenderTexture(a);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("GPU"), std::string::npos) << e.what();
  }
  EXPECT_THROW(ScreenCapture::Blit(a, nullptr, 1, -1, 0, 1), std::runtime_error);
  Texture2D t(4, 4);
  EXPECT_THROW(t.ReadPixels(0, 0, 4, 4, 0, 0), std::runtime_error);
  t.Apply();  // nothing to upload to: harmless
  EXPECT_EQ(t.ApplyCount(), 1);
  RenderTexture::ReleaseTemporary(a);
  TempDir dir;
  // Reports failure by its return value, unlike the calls above, which throw.
  EXPECT_FALSE(w.render->SaveFramePNG((dir.path / "x.png").string()));
  EXPECT_FALSE(fs::exists(dir.path / "x.png"));
}

// The top half of the frame red, the bottom half blue.
std::unique_ptr<RenderWorld> TwoColourScene(int width, int height,
                                            std::vector<std::unique_ptr<Material>>& keep) {
  auto w = MakeGpuWorld(width, height);
  // The null is passed on so that the caller's PF_REQUIRE_GPU can skip the test.
  if (!w) return w;
  Camera* cam = w->MakeCamera({0, 0, -10}, Projection::Orthographic, kBlue);
  // The view reaches one unit up and down from the centre, so y = 0 is the frame's middle row.
  cam->orthographicSize = 1;
  keep.push_back(std::make_unique<Material>());
  keep.back()->kind = MaterialKind::Flat;
  keep.back()->SetColor("_Color", Color::Red());
  SceneObject* top = w->Make("top", {0, 1, 0});
  // Two units high around y = 1, it covers y from 0 to 2 and its lower edge falls on the middle
  // row. The width of 100 overfills the frame sideways.
  top->GetTransform().SetLocalScale({100, 2, 1});
  // The renderer gets a raw pointer while keep owns the material, so callers declare that vector
  // before the world and it is destroyed after it.
  top->AddComponent<MeshRenderer>()->SetMaterial(keep.back().get());
  w->Activate(top);
  w->engine->RunFrame();
  return w;
}

TEST(Capture, ScreenshotStepsGiveAnUprightPng) {
  std::vector<std::unique_ptr<Material>> materials;
  auto w = TwoColourScene(120, 200, materials);
  PF_REQUIRE_GPU(w);
  // As the screenshot tool does it: grab, flip into a target of the
  // texture's size (here half the screen), read back, encode.
  Texture2D shot(60, 100);
  RenderTexture* a = RenderTexture::GetTemporary(Screen::Width(), Screen::Height());
  ScreenCapture::CaptureIntoRenderTexture(a);
  RenderTexture* b = RenderTexture::GetTemporary(shot.Width(), shot.Height());
  // Scale -1 and offset 1 turn v into 1 - v, so 0.25 samples 0.75. This undoes the upside-down
  // grab, and the smaller target halves the size in the same pass.
  ScreenCapture::Blit(a, b, 1, -1, 0, 1);
  // ReadPixels takes its pixels from the active target, so b must be set before the read.
  RenderTexture::SetActive(b);
  shot.ReadPixels(0, 0, shot.Width(), shot.Height(), 0, 0);
  // Reset before the release, so that a target back in the pool is not left active.
  RenderTexture::SetActive(nullptr);
  RenderTexture::ReleaseTemporary(a);
  RenderTexture::ReleaseTemporary(b);

  EXPECT_LE(ColorDistance(PixelAt(shot, 30, 90), Color::Red()), 2) << "row 0 is the bottom: top is red";
  EXPECT_LE(ColorDistance(PixelAt(shot, 30, 10), kBlue), 2);
  DecodedPng png = Decode(shot.EncodeToPNG());
  EXPECT_EQ(png.width, 60);
  EXPECT_EQ(png.height, 100);
  // PNG row 5 is texture row 99 - 5 = 94, well inside the red half.
  EXPECT_LE(ColorDistance(png.At(30, 5), Color::Red()), 2) << "the PNG's first row is the top";
  EXPECT_LE(ColorDistance(png.At(30, 95), kBlue), 2);
}

TEST(Capture, TheRawGrabIsUpsideDown) {
  std::vector<std::unique_ptr<Material>> materials;
  auto w = TwoColourScene(40, 40, materials);
  PF_REQUIRE_GPU(w);
  RenderTexture* a = RenderTexture::GetTemporary(40, 40);
  ScreenCapture::CaptureIntoRenderTexture(a);
  Texture2D t(40, 40);
  RenderTexture::SetActive(a);
  t.ReadPixels(0, 0, 40, 40, 0, 0);
  RenderTexture::SetActive(nullptr);
  RenderTexture::ReleaseTemporary(a);
  // Without the flip, the high rows hold the bottom of the scene, which is blue.
  EXPECT_LE(ColorDistance(PixelAt(t, 20, 35), kBlue), 2);
  EXPECT_LE(ColorDistance(PixelAt(t, 20, 5), Color::Red()), 2);
}

TEST(Capture, ReadPixelsOutsideTheSourceIsClipped) {
  std::vector<std::unique_ptr<Material>> materials;
  auto w = TwoColourScene(20, 20, materials);
  PF_REQUIRE_GPU(w);
  Texture2D t(10, 10);
  // With no active target, ReadPixels reads the drawn frame itself.
  RenderTexture::SetActive(nullptr);
  // Only the frame's top-right 5 x 5 corner exists under this rectangle.
  t.ReadPixels(15, 15, 10, 10, 0, 0);
  // Texture pixel (2, 2) comes from frame pixel (17, 17), in the red upper half.
  EXPECT_LE(ColorDistance(PixelAt(t, 2, 2), Color::Red()), 2);
  // This one would need frame pixel (22, 22), beyond the 20 x 20 frame, so it keeps its initial
  // zeros.
  EXPECT_EQ(PixelAt(t, 7, 7), (std::array<int, 3>{0, 0, 0})) << "left untouched";
}

TEST(Capture, SaveFramePngWritesTheDrawnFrame) {
  std::vector<std::unique_ptr<Material>> materials;
  auto w = TwoColourScene(50, 80, materials);
  PF_REQUIRE_GPU(w);
  TempDir dir;
  fs::path file = dir.path / "frame.png";
  // Fatal on failure, since decoding below needs the file.
  ASSERT_TRUE(w->render->SaveFramePNG(file.string()));
  DecodedPng png = Decode(ReadFile(file));
  EXPECT_EQ(png.width, 50);
  EXPECT_EQ(png.height, 80);
  EXPECT_LE(ColorDistance(png.At(25, 2), Color::Red()), 2);
  EXPECT_LE(ColorDistance(png.At(25, 77), kBlue), 2);
  // A missing folder gives false here, where WriteAllBytes called directly throws.
  EXPECT_FALSE(w->render->SaveFramePNG((dir.path / "missing" / "frame.png").string()));
}

}  // namespace
}  // namespace pf::test
