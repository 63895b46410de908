/*
 * Finds, compiles and keeps the assets under one directory, and follows their files on disk. The
 * Get methods answer from a cache or read the file. On the way they stamp each file's size and
 * time and note which files a scene or template used. ReloadChanged compares the stamps, follows
 * those uses to what depends on a change, and compiles that again while keeping old data alive for
 * objects that still point to it. PrepareScene runs it before a scene is loaded, and Install
 * connects all this to a World. ValidateAll loads everything once and gathers the errors.
 */
#include "engine/assets/asset_database.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "core/log.h"
#include "core/object/world.h"
#include "core/project.h"
#include "core/text_excerpt.h"
#include "engine/assets/animation_compiler.h"
#include "engine/assets/asset_limits.h"
#include "engine/assets/external_reference.h"
#include "engine/assets/prototype_compiler.h"
#include "engine/assets/regular_file.h"

namespace pf {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// The parser's message quotes the text it last read, which is the file's own
// (any bytes, and as long as the token was): that part is shown as a short
// excerpt with its control bytes escaped, so the error stays one sane line.
std::string ParserMessage(const std::string& what) {
  // Splits the message into the part before the quoted text, the quoted text and the rest. A
  // message without this marker quotes no token this way and is shortened as a whole.
  const std::string marker = "last read: '";
  size_t start = what.find(marker);
  if (start == std::string::npos) return Excerpt(what, 400);
  start += marker.size();
  size_t end = what.find("'; expected", start);
  // When no list of expected tokens follows, the quoted text runs to the end of the message, less
  // a closing quote if there is one.
  if (end == std::string::npos)
    end = what.size() > start && what.back() == '\'' ? what.size() - 1 : what.size();
  return Excerpt(std::string_view(what).substr(0, start), 400) +
         Excerpt(std::string_view(what).substr(start, end - start)) +
         Excerpt(std::string_view(what).substr(end), 200);
}

// Parses JSON text; on failure adds one error naming the file and, for
// syntax errors, the line and column. Any library exception counts: a number
// too large for a double ("1e400") is refused with out_of_range, not
// parse_error, and must not escape either.
bool ParseJsonText(const std::string& text, const std::string& display, json& out, AssetErrors& errors) {
  try {
    out = json::parse(text);
    return true;
  } catch (const json::exception& e) {
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at line 1, ..." → from "parse error".
    auto at = what.find("parse error");
    // Other exceptions have no such phrase, so the cut comes after the bracketed prefix:
    // "[json.exception.out_of_range.406] number overflow" becomes "number overflow".
    if (at == std::string::npos) at = what.find("] ");
    // Steps over "] " only when that is what was found; at "parse error" the position is already
    // right.
    if (at != std::string::npos && what.compare(at, 2, "] ") == 0) at += 2;
    errors.push_back(
        {display, "", "malformed JSON: " + ParserMessage(at == std::string::npos ? what : what.substr(at))});
    return false;
  }
}

// Reads and parses a JSON file; on failure adds one error naming the file
// and, for syntax errors, the line and column.
bool ReadJson(const fs::path& file, const std::string& display, json& out, AssetErrors& errors) {
  std::string text, why;
  // The size limit is handed to the reader, which gives its reason for a refusal in `why`.
  if (!ReadRegularFile(file.string(), text, why, kMaxAssetFileBytes)) {
    errors.push_back({display, "", "cannot read the file: " + why});
    return false;
  }
  return ParseJsonText(text, display, out, errors);
}
}  // namespace

// Decides which names may become part of a file path, so it has to run before a path built from a
// name is opened. "crowd/Runner 2" passes; "../Runner" fails at its first dot, and "/Runner" and
// "crowd/" at their slashes.
bool IsSafeAssetName(const std::string& name) {
  if (name.empty() || name.size() > 200 || name.front() == '/' || name.back() == '/') return false;
  // Works on bytes: the bytes of a letter outside ASCII lie in none of these ranges, whether char
  // is signed or not.
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-' || c == '/' || c == ' ';
    if (!ok) return false;
  }
  // No empty, "." or ".." segments (the character set already rules out "..").
  return name.find("//") == std::string::npos;
}

AssetDatabase::AssetDatabase(std::string assetsDir) {
  std::error_code ec;
  // Resolves links and ".." as far as the path exists. On an error the path is used as it was
  // given.
  fs::path p = fs::weakly_canonical(fs::path(assetsDir), ec);
  m_Dir = (ec ? fs::path(assetsDir) : p).string();
  // Error messages start with this last part, so "/opt/game/assets" shows as "assets". It is empty
  // when the path ends in a slash, hence the fallback.
  m_DisplayRoot = fs::path(m_Dir).filename().string();
  if (m_DisplayRoot.empty()) m_DisplayRoot = "assets";
}

AssetDatabase::~AssetDatabase() = default;

std::string AssetDatabase::DefaultAssetsDir() {
  // Next to an installed program first (<prefix>/bin/pearlfall →
  // <prefix>/share/pearlfall/assets), then the source tree it was built from.
  char buf[4096];
  // readlink writes no terminating zero, so one byte is held back for it. On failure it returns -1
  // and the search goes on below.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) {
    buf[n] = '\0';
    fs::path exe(buf);
    fs::path installed = exe.parent_path().parent_path() / "share" / "pearlfall" / "assets";
    // The project file marks a real asset directory; without it the installed place is passed
    // over.
    if (fs::exists(installed / "project.json")) return installed.string();
  }
#ifdef PF_SOURCE_ASSETS
  return PF_SOURCE_ASSETS;
#else
  return "assets";
#endif
}

std::string AssetDatabase::DisplayName(const std::string& relative) const {
  return m_DisplayRoot + "/" + relative;
}

// Builds the settings in a local object and hands them over only when no error was added, so `out`
// keeps its old values after a failure.
bool AssetDatabase::LoadProject(ProjectSettings& out, AssetErrors& errors) {
  const std::string display = DisplayName("project.json");
  json doc;
  if (!ReadJson(fs::path(m_Dir) / "project.json", display, doc, errors)) return false;
  size_t before = errors.size();
  // Adds an error and carries on, so one run reports the bad values of several keys.
  auto err = [&](const std::string& path, const std::string& msg) { errors.push_back({display, path, msg}); };
  if (!doc.is_object()) {
    err("", "expected an object");
    return false;
  }
  ProjectSettings p;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string& k = it.key();
    const json& v = *it;
    if (k == "tags") {
      if (!v.is_array()) {
        err("/tags", "expected a list of tag names");
        continue;
      }
      for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_string() || v[i].get<std::string>().empty())
          err("/tags/" + std::to_string(i), "expected a tag name, got " + DescribeJson(v[i]));
        else
          p.tags.push_back(v[i].get<std::string>());
      }
    } else if (k == "layers") {
      if (!v.is_object()) {
        err("/layers", "expected {\"index\": \"name\"}");
        continue;
      }
      for (auto l = v.begin(); l != v.end(); ++l) {
        // Stands for a bad index. It stays when stoi throws, on "abc" or on a number too large for
        // an int, and comes back when characters are left over: "3x" gives 3 with one character
        // used of two.
        int idx = -1;
        try {
          size_t used = 0;
          idx = std::stoi(l.key(), &used);
          if (used != l.key().size()) idx = -1;
        } catch (...) {
        }
        if (idx < 0 || idx > 31)
          err("/layers/" + JsonPointerEscape(l.key()), "a layer index is 0 to 31");
        else if (!l->is_string() || l->get<std::string>().empty())
          err("/layers/" + JsonPointerEscape(l.key()), "expected a layer name, got " + DescribeJson(*l));
        else
          p.layers[static_cast<size_t>(idx)] = l->get<std::string>();
      }
    } else if (k == "noCollide") {
      if (!v.is_array()) {
        err("/noCollide", "expected a list of [layerA, layerB] pairs");
        continue;
      }
      // Starts from all layers colliding, so the file's list replaces the default matrix instead
      // of adding to it.
      p.layerCollisions.fill(0xFFFFFFFFu);
      for (size_t i = 0; i < v.size(); ++i) {
        const json& pair = v[i];
        // This pass checks the shape of each pair and reports it; the second pass skips the same
        // bad pairs without a word.
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
          err("/noCollide/" + std::to_string(i), "expected [layerA, layerB], got " + DescribeJson(pair));
          continue;
        }
        // Layers may be declared after this key; resolved below.
      }
    } else if (k == "buildScenes") {
      if (!v.is_array()) {
        err("/buildScenes", "expected a list of scene names");
        continue;
      }
      for (size_t i = 0; i < v.size(); ++i) {
        // A scene name becomes a file path later, so it has to meet the same rule as the names
        // given to GetScene.
        if (!v[i].is_string() || !IsSafeAssetName(v[i].get<std::string>()))
          err("/buildScenes/" + std::to_string(i), "expected a scene name, got " + DescribeJson(v[i]));
        else
          p.buildScenes.push_back(v[i].get<std::string>());
      }
    } else if (k == "physicsStep") {
      // 0 is refused and 0.5 is allowed. The type test stands first because get<float>() throws on
      // a string.
      if (!v.is_number() || v.get<float>() <= 0 || v.get<float>() > 0.5f)
        err("/physicsStep", "expected a step length in seconds (0 to 0.5), got " + DescribeJson(v));
      else
        p.physicsStep = v.get<float>();
    } else if (k == "maxPhysicsStepsPerFrame") {
      // Asks for a JSON integer, so 4.0 is refused although its value is whole.
      if (!v.is_number_integer() || v.get<int>() < 1 || v.get<int>() > 100)
        err("/maxPhysicsStepsPerFrame", "expected an int from 1 to 100, got " + DescribeJson(v));
      else
        p.maxPhysicsStepsPerFrame = v.get<int>();
    } else if (k == "queriesHitTriggers") {
      if (!v.is_boolean())
        err("/queriesHitTriggers", "expected bool, got " + DescribeJson(v));
      else
        p.queriesHitTriggers = v.get<bool>();
    } else if (k == "gravity2D" || k == "gravity3D") {
      // Both keys share one check; the conditional below picks the field that is written.
      if (!v.is_number())
        err("/" + k, "expected float, got " + DescribeJson(v));
      else
        (k == "gravity2D" ? p.gravity2D : p.gravity3D) = v.get<float>();
    } else if (k == "startScene") {
      if (!v.is_string() || !IsSafeAssetName(v.get<std::string>()))
        err("/startScene", "expected a scene name, got " + DescribeJson(v));
      else
        p.startScene = v.get<std::string>();
    } else {
      err("/" + JsonPointerEscape(k), "unknown key");
    }
  }
  if (doc.contains("noCollide") && doc["noCollide"].is_array()) {
    const json& v = doc["noCollide"];
    for (size_t i = 0; i < v.size(); ++i) {
      const json& pair = v[i];
      if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) continue;
      // Looks in the settings being read, not in those in force, so a layer declared in the same
      // file is found.
      int a = p.LayerFromName(pair[0].get<std::string>());
      int b = p.LayerFromName(pair[1].get<std::string>());
      if (a < 0) err("/noCollide/" + std::to_string(i) + "/0", "unknown layer " + DescribeJson(pair[0]));
      if (b < 0) err("/noCollide/" + std::to_string(i) + "/1", "unknown layer " + DescribeJson(pair[1]));
      // Both names are checked before this, so a pair with two unknown layers gives two errors.
      // The matrix is changed only when both are known.
      if (a >= 0 && b >= 0) p.SetLayersCollide(a, b, false);
    }
  }
  // Holds for a missing list as well as for an empty one, unless the defaults already name a
  // scene.
  if (p.buildScenes.empty()) err("/buildScenes", "the build needs at least one scene");
  if (errors.size() != before) return false;
  out = std::move(p);
  return true;
}

// The returned prototype belongs to the database. A failed scene is not remembered, so the next
// call compiles it again.
const Prototype* AssetDatabase::GetScene(const std::string& name, AssetErrors& errors) {
  const std::string rel = "scenes/" + name + ".json";
  // The cache is asked before the name is checked, so a scene from CompileSceneText is found
  // whatever its name.
  auto it = m_Scenes.find(name);
  if (it != m_Scenes.end()) return it->second.get();
  if (!IsSafeAssetName(name)) {
    errors.push_back(
        {DisplayName("scenes/"), "", "unknown scene " + QuoteText(name) + " (not a plain scene name)"});
    return nullptr;
  }
  json doc;
  // Stamped before the file is looked for and read: a missing file is noted as missing, so its
  // appearance counts as a change, and so does an edit made while it is being read.
  Stamp(rel);
  if (!fs::exists(fs::path(m_Dir) / rel)) {
    errors.push_back({DisplayName(rel), "", "unknown scene " + QuoteText(name) + ": no such file"});
    return nullptr;
  }
  if (!ReadJson(fs::path(m_Dir) / rel, DisplayName(rel), doc, errors)) return nullptr;
  auto proto = std::make_unique<Prototype>();
  // Opens a list that catches the files used by this compile. Templates compiled inside it open
  // their own, so this list holds direct uses.
  m_Recording.emplace_back();
  PrototypeCompiler c(*this, DisplayName(rel), errors);
  const bool ok = c.CompileScene(doc, *proto);
  // Kept for a failed compile too. The list has to be popped on every way out, or later uses would
  // be booked to this scene.
  m_Uses[rel] = std::move(m_Recording.back());
  m_Recording.pop_back();
  if (!ok) return nullptr;
  return (m_Scenes[name] = std::move(proto)).get();
}

// Compiles a scene from memory. It stamps no file and opens no list of uses, so the text itself is
// not followed for changes. An older scene of that name stays in place when the new text fails.
const Prototype* AssetDatabase::CompileSceneText(const std::string& name, const std::string& text,
                                                 AssetErrors& errors) {
  std::string display = "<" + name + ">";
  json doc;
  if (!ParseJsonText(text, display, doc, errors)) return nullptr;
  auto proto = std::make_unique<Prototype>();
  PrototypeCompiler c(*this, display, errors);
  if (!c.CompileScene(doc, *proto)) return nullptr;
  auto& slot = m_Scenes[name];
  // A scene compiled again under the same name: objects built from the old
  // one may still point into it.
  if (slot) m_RetiredScenes.push_back(std::move(slot));
  return (slot = std::move(proto)).get();
}

namespace {
std::string TooDeep(const std::string& name, int depth) {
  return "templates nest " + std::to_string(depth) + " deep with " + QuoteText(name) + " (at most " +
         std::to_string(kMaxTemplateNesting) + ")";
}
}  // namespace

// Answers from the loaded templates, then from remembered failures, and compiles the file last.
// Null means that the template cannot be used at this depth; the errors go to the caller's list.
const TemplateAsset* AssetDatabase::GetTemplate(const std::string& name, AssetErrors& errors) {
  // The templates being compiled around this request: the template would
  // sit one deeper, and its own instances deeper still.
  const int around = static_cast<int>(m_Loading.size());
  const std::string rel = "templates/" + name + ".json";
  // If A instances B and B instances A, both are on this list when A is asked for again. The test
  // comes before the cache because during a reload the old version of A is still cached and would
  // hide the cycle.
  for (const std::string& loading : m_Loading)
    if (loading == name) {
      errors.push_back({DisplayName(rel), "", "template " + QuoteText(name) + " contains itself"});
      return nullptr;
    }
  auto it = m_Templates.find(name);
  if (it != m_Templates.end()) {
    // Noted on a cache hit too, or the scene asking would not be compiled again when this template
    // changes.
    Used(rel);
    // With two templates open around it, one of nesting 3 reaches depth 5. The same template can
    // be refused here and still be returned to a request from further out.
    if (around + it->second->nesting <= kMaxTemplateNesting) return it->second.get();
    // Lets the templates around this one find out, by comparing counts, that their failure came
    // from depth and not just from their content.
    ++m_DepthRefusals;
    errors.push_back({"", "", TooDeep(name, around + it->second->nesting)});
    return nullptr;
  }
  auto failed = m_FailedTemplates.find(name);
  // An ordinary failure is repeated at any depth. One caused by depth is repeated only as deep or
  // deeper: after failing inside 5 templates it is refused inside 6 as well, but tried again
  // inside 3.
  if (failed != m_FailedTemplates.end() && (!failed->second.byDepth || around >= failed->second.depth)) {
    Used(rel);
    // Counted again on reuse, so that an enclosing template is marked as failed by depth as well.
    if (failed->second.byDepth) ++m_DepthRefusals;
    errors.insert(errors.end(), failed->second.errors.begin(), failed->second.errors.end());
    return nullptr;
  }
  if (!IsSafeAssetName(name)) {
    errors.push_back(
        {"", "", "template path " + QuoteText(name) + " is outside assets/templates (only plain names)"});
    return nullptr;
  }
  // Noted before the file is looked for: whatever uses a missing template depends on it and is
  // affected once the file appears.
  Used(rel);
  if (!fs::exists(fs::path(m_Dir) / rel)) {
    Stamp(rel);
    errors.push_back({"", "", "unknown template " + QuoteText(name) + " (no " + DisplayName(rel) + ")"});
    return nullptr;
  }
  if (around + 1 > kMaxTemplateNesting) {
    // Refused before its file is read: a chain of thousands of templates
    // stops here, not at the end of the memory.
    ++m_DepthRefusals;
    errors.push_back({"", "", TooDeep(name, around + 1)});
    return nullptr;
  }
  // Errors from this position on belong to this template, including those of templates inside it,
  // and are the ones remembered if it fails.
  const size_t firstError = errors.size();
  const int refusalsBefore = m_DepthRefusals;
  auto asset = std::make_unique<TemplateAsset>();
  if (!CompileTemplateFile(name, *asset, errors)) {
    // Remembering the errors saves compiling a broken template again for each of its instances.
    // The flag is set when the refusal count rose during this compile.
    m_FailedTemplates[name] = {AssetErrors(errors.begin() + static_cast<ptrdiff_t>(firstError), errors.end()),
                               m_DepthRefusals != refusalsBefore, around};
    return nullptr;
  }
  return (m_Templates[name] = std::move(asset)).get();
}

// Shared by the first load and the reload. It fills the caller's asset and leaves m_Templates
// alone, so a failure cannot damage a version in use.
bool AssetDatabase::CompileTemplateFile(const std::string& name, TemplateAsset& asset, AssetErrors& errors) {
  const std::string rel = "templates/" + name + ".json";
  Stamp(rel);
  asset.name = name;
  json doc;
  if (!ReadJson(fs::path(m_Dir) / rel, DisplayName(rel), doc, errors)) return false;
  // Pushed only after the file could be read, since the return above pops nothing. From here on no
  // return may come before both lists are popped.
  m_Loading.push_back(name);
  m_Recording.emplace_back();
  PrototypeCompiler c(*this, DisplayName(rel), errors);
  const bool ok = c.CompileTemplate(doc, asset.prototype);
  // Replaces the earlier list, so a file that the template no longer uses stops affecting it.
  m_Uses[rel] = std::move(m_Recording.back());
  m_Recording.pop_back();
  m_Loading.pop_back();
  // The template adds its own level to what the compiler counted inside it: 2 from the compiler
  // gives 3.
  asset.nesting = 1 + c.TemplateNesting();
  return ok;
}

// The pointer stays good across reloads, because ReloadChanged writes new values into the same
// object.
Material* AssetDatabase::GetMaterial(const std::string& name, AssetErrors& errors) {
  auto it = m_Materials.find(name);
  if (it != m_Materials.end()) {
    // ReadMaterial notes the use on the other path, so both ways leave a record.
    Used("materials/" + name + ".json");
    return it->second.get();
  }
  std::unique_ptr<Material> m = ReadMaterial(name, errors);
  if (!m) return nullptr;
  return (m_Materials[name] = std::move(m)).get();
}

// Builds a new material without touching the cache, which lets a reload test the file before it
// changes the material in use.
std::unique_ptr<Material> AssetDatabase::ReadMaterial(const std::string& name, AssetErrors& errors) {
  if (!IsSafeAssetName(name)) {
    errors.push_back(
        {"", "", "material path " + QuoteText(name) + " is outside assets/materials (only plain names)"});
    return nullptr;
  }
  std::string rel = "materials/" + name + ".json";
  std::string display = DisplayName(rel);
  fs::path file = fs::path(m_Dir) / rel;
  // Both records come before the search for the file, so a missing material that is added later is
  // seen as a change and reaches its users.
  Used(rel);
  Stamp(rel);
  if (!fs::exists(file)) {
    errors.push_back({"", "", "unknown material " + QuoteText(name) + " (no " + display + ")"});
    return nullptr;
  }
  json doc;
  if (!ReadJson(file, display, doc, errors)) return nullptr;
  size_t before = errors.size();
  auto m = std::make_unique<Material>();
  m->name = name;
  if (!doc.is_object()) {
    errors.push_back({display, "", "expected an object"});
    return nullptr;
  }
  for (auto k = doc.begin(); k != doc.end(); ++k) {
    if (k.key() == "kind") {
      // A value that is no string becomes "", matches neither kind and is reported below.
      std::string kind = k->is_string() ? k->get<std::string>() : "";
      if (kind == "lit")
        m->kind = MaterialKind::Lit;
      else if (kind == "flat")
        m->kind = MaterialKind::Flat;
      else
        errors.push_back({display, "/kind", "expected \"lit\" or \"flat\", got " + DescribeJson(*k)});
    } else if (k.key() == "glossiness") {
      if (k->is_number())
        m->glossiness = k->get<float>();
      else
        errors.push_back({display, "/glossiness", "expected float, got " + DescribeJson(*k)});
    } else if (k.key() == "colors") {
      if (!k->is_object()) {
        errors.push_back({display, "/colors", "expected {\"_Color\": \"#rrggbb\"}"});
        continue;
      }
      for (auto c = k->begin(); c != k->end(); ++c) {
        Color col;
        // A hex string is tried first; an array of three or four numbers is the other form.
        bool ok = c->is_string() && Color::FromHex(c->get<std::string>(), col);
        if (!ok && c->is_array() && (c->size() == 4 || c->size() == 3)) {
          ok = true;
          // The last number is the alpha used when the file gives three: [1, 0, 0] becomes 1, 0,
          // 0, 1.
          float f[4] = {0, 0, 0, 1};
          for (size_t i = 0; i < c->size(); ++i) {
            if (!(*c)[i].is_number())
              ok = false;
            else
              f[i] = (*c)[i].get<float>();
          }
          col = {f[0], f[1], f[2], f[3]};
        }
        if (!ok)
          errors.push_back({display, "/colors/" + JsonPointerEscape(c.key()),
                            "expected a colour, got " + DescribeJson(*c)});
        else
          m->SetColor(c.key(), col);
      }
    } else {
      errors.push_back({display, "/" + JsonPointerEscape(k.key()), "unknown key"});
    }
  }
  // One bad value rejects the whole material, so a half-read one is not returned.
  if (errors.size() != before) return nullptr;
  return m;
}

// Unlike a material, a controller is replaced on reload: a pointer taken earlier stays usable but
// shows the old version, and a new call gives the new one.
const AnimationController* AssetDatabase::GetAnimation(const std::string& name, AssetErrors& errors) {
  auto it = m_Animations.find(name);
  if (it != m_Animations.end()) {
    Used("animations/" + name + ".json");
    return it->second.get();
  }
  std::unique_ptr<AnimationController> c = ReadAnimation(name, errors);
  if (!c) return nullptr;
  return (m_Animations[name] = std::move(c)).get();
}

std::unique_ptr<AnimationController> AssetDatabase::ReadAnimation(const std::string& name,
                                                                  AssetErrors& errors) {
  if (!IsSafeAssetName(name)) {
    errors.push_back(
        {"", "", "animation path " + QuoteText(name) + " is outside assets/animations (only plain names)"});
    return nullptr;
  }
  std::string rel = "animations/" + name + ".json";
  std::string display = DisplayName(rel);
  fs::path file = fs::path(m_Dir) / rel;
  // As with materials, use and stamp are noted even when the file turns out to be missing or
  // wrong.
  Used(rel);
  Stamp(rel);
  if (!fs::exists(file)) {
    errors.push_back({"", "", "unknown animation " + QuoteText(name) + " (no " + display + ")"});
    return nullptr;
  }
  json doc;
  if (!ReadJson(file, display, doc, errors)) return nullptr;
  auto c = std::make_unique<AnimationController>();
  c->name = name;
  // A failed compile may leave the controller half filled; it is dropped here with its owner.
  if (!CompileAnimationController(doc, display, *c, errors)) return nullptr;
  return c;
}

// --- Hot reload -------------------------------------------------------------

AssetDatabase::FileStamp AssetDatabase::StampOf(const std::string& relative) const {
  // A file that is missing or cannot be queried keeps this default stamp with `exists` unset. The
  // error codes keep the calls from throwing.
  FileStamp stamp;
  std::error_code ec;
  fs::path file = fs::path(m_Dir) / relative;
  auto time = fs::last_write_time(file, ec);
  if (ec) return stamp;
  uintmax_t size = fs::file_size(file, ec);
  if (ec) return stamp;
  stamp.exists = true;
  stamp.size = size;
  // A raw tick count, used only to compare with an earlier one. Size is compared as well, so a
  // change of length shows even when the time is the same.
  stamp.mtime = static_cast<int64_t>(time.time_since_epoch().count());
  return stamp;
}

void AssetDatabase::Stamp(const std::string& relative) { m_Stamps[relative] = StampOf(relative); }

// Books the file to the innermost compile only; outer ones reach it through m_Uses. Outside a
// compile, as in a direct call from ValidateAll, nothing is noted.
void AssetDatabase::Used(const std::string& relative) {
  if (!m_Recording.empty()) m_Recording.back().push_back(relative);
}

// Queries the disk for each stamped file. Files that appeared or vanished since their stamp count
// as changed. The result is sorted so that it does not depend on the map's order.
std::vector<std::string> AssetDatabase::ChangedFiles() const {
  std::vector<std::string> changed;
  for (const auto& [relative, stamp] : m_Stamps)
    if (!(StampOf(relative) == stamp)) changed.push_back(relative);
  std::sort(changed.begin(), changed.end());
  return changed;
}

// Follows the noted uses downwards: a scene that uses a template that uses a changed material is
// affected. The memo keeps a file shared by many users from being walked again.
bool AssetDatabase::Affected(const std::string& relative, const std::unordered_set<std::string>& changed,
                             std::unordered_map<std::string, bool>& memo) const {
  if (changed.count(relative)) return true;
  auto known = memo.find(relative);
  if (known != memo.end()) return known->second;
  memo[relative] = false;  // a cycle (refused by the compiler anyway) ends here
  auto uses = m_Uses.find(relative);
  bool affected = false;
  if (uses != m_Uses.end())
    for (const std::string& used : uses->second)
      if (Affected(used, changed, memo)) {
        affected = true;
        break;
      }
  // Replaces the provisional false set above with the real answer.
  return memo[relative] = affected;
}

// Goes from the files that use nothing else to those that use them: materials, animations,
// templates, then scenes. What fails to load keeps its last good version in use and is marked
// broken. Returns the errors met.
AssetErrors AssetDatabase::ReloadChanged() {
  AssetErrors errors;
  // Files that failed last time are tried again even if untouched, because the cause may have been
  // in another file they use.
  std::unordered_set<std::string> changed(m_Broken.begin(), m_Broken.end());
  for (const std::string& relative : ChangedFiles()) changed.insert(relative);
  if (changed.empty()) return errors;
  // New stamps are taken before anything is read, so an edit during the reload is found by the
  // next one.
  for (const std::string& relative : changed) Stamp(relative);
  m_Broken.clear();
  // One memo serves the whole run, so a template found affected still counts as such for the
  // scenes below, after compiling has replaced its list of uses.
  std::unordered_map<std::string, bool> memo;
  auto affected = [&](const std::string& relative) { return Affected(relative, changed, memo); };

  // Materials are changed in place: renderers hold them.
  for (auto& [name, material] : m_Materials) {
    const std::string rel = "materials/" + name + ".json";
    // Asks for the file itself and not for what it uses, since reading a material notes no uses of
    // its own.
    if (!changed.count(rel)) continue;
    if (std::unique_ptr<Material> fresh = ReadMaterial(name, errors))
      material->TakeValuesOf(*fresh);
    else
      m_Broken.insert(rel);
  }
  // Animation controllers are replaced: an animator playing one keeps its
  // state index into it.
  for (auto& [name, controller] : m_Animations) {
    const std::string rel = "animations/" + name + ".json";
    if (!changed.count(rel)) continue;
    if (std::unique_ptr<AnimationController> fresh = ReadAnimation(name, errors)) {
      // The old controller is kept, not freed, so pointers into it stay valid.
      m_RetiredAnimations.push_back(std::move(controller));
      controller = std::move(fresh);
    } else {
      m_Broken.insert(rel);
    }
  }
  // Templates are compiled again in place (pools and template fields hold
  // them), the ones they instance first: those nest less deep.
  for (auto it = m_FailedTemplates.begin(); it != m_FailedTemplates.end();)
    it = affected("templates/" + it->first + ".json") ? m_FailedTemplates.erase(it) : std::next(it);
  // Collected before compiling, because that can load further templates and add to m_Templates,
  // which must not happen during a walk over it. The assets are held by pointer and do not move.
  std::vector<TemplateAsset*> templates;
  for (auto& [name, asset] : m_Templates)
    if (affected("templates/" + name + ".json")) templates.push_back(asset.get());
  // Uses the nesting of the last good compile, so a template of nesting 1 comes before its user of
  // nesting 2. Names settle ties, which keeps the order the same from run to run.
  std::sort(templates.begin(), templates.end(), [](const TemplateAsset* a, const TemplateAsset* b) {
    return a->nesting != b->nesting ? a->nesting < b->nesting : a->name < b->name;
  });
  for (TemplateAsset* asset : templates) {
    // Compiled into a separate asset, so the one in use is changed only after success.
    TemplateAsset fresh;
    const std::string rel = "templates/" + asset->name + ".json";
    if (CompileTemplateFile(asset->name, fresh, errors)) {
      // Moved into the existing asset, whose address therefore stays the same for its holders.
      asset->prototype = std::move(fresh.prototype);
      asset->nesting = fresh.nesting;
    } else {
      m_Broken.insert(rel);
    }
  }
  // Scenes are compiled again when next loaded.
  for (auto it = m_Scenes.begin(); it != m_Scenes.end();) {
    // A scene made only from text has no stamp for a file of that name and is left alone.
    if (m_Stamps.count("scenes/" + it->first + ".json") && affected("scenes/" + it->first + ".json")) {
      // Objects built from the old scene may still point into it, so it is retired before its
      // entry is erased.
      m_RetiredScenes.push_back(std::move(it->second));
      it = m_Scenes.erase(it);
    } else {
      ++it;
    }
  }
  return errors;
}

// Lists the scene's file and all it reaches through the noted uses, each once. If the scene uses a
// and b, and a uses c, the order is scene, a, c, b.
std::vector<std::string> AssetDatabase::FilesOfScene(const std::string& name) const {
  std::vector<std::string> files;
  std::unordered_set<std::string> seen;
  std::vector<std::string> todo{"scenes/" + name + ".json"};
  while (!todo.empty()) {
    std::string relative = std::move(todo.back());
    todo.pop_back();
    // A file reached by several ways is listed at its first visit; this also ends a cycle.
    if (!seen.insert(relative).second) continue;
    files.push_back(relative);
    auto uses = m_Uses.find(relative);
    if (uses != m_Uses.end())
      for (auto used = uses->second.rbegin(); used != uses->second.rend(); ++used) todo.push_back(*used);
  }
  return files;
}

// Brings changed files up to date and says whether the scene can be loaded now. On false the
// caller is to keep the scene it has.
bool AssetDatabase::PrepareScene(const std::string& name) {
  AssetErrors errors = ReloadChanged();
  const Prototype* scene = GetScene(name, errors);
  // Reports the errors of the whole reload, including those of files that this scene does not use.
  for (const AssetError& e : errors) ReportError(e.Text());
  if (!scene) return false;
  // The scene can compile although one of its files is broken, because the last good version is
  // still in memory. This check stops the load then, so the scene does not start with outdated
  // content.
  for (const std::string& file : FilesOfScene(name))
    if (m_Broken.count(file)) {
      ReportError(DisplayName(file) + ": changed, and does not load (above); " + QuoteText(name) +
                  " is not loaded, the scene shown runs on");
      return false;
    }
  return true;
}

// Loads every asset in the folders and returns the errors, each text once. It also puts the
// project's settings into force and fills the caches.
AssetErrors AssetDatabase::ValidateAll() {
  AssetErrors errors;
  ProjectSettings settings;
  // Every other file is read against the project's tags, layers and scenes:
  // while it does not load, each would only repeat its errors.
  if (!LoadProject(settings, errors)) return errors;
  // Has to happen before the assets are read, since they are checked against these settings.
  Project() = settings;
  if (!fs::exists(fs::path(m_Dir) / ("scenes/" + settings.startScene + ".json")))
    errors.push_back({DisplayName("project.json"), "/startScene",
                      "scene " + QuoteText(settings.startScene) + " has no file"});
  // Calls `fn` with the name of each JSON file below a folder, written as the Get methods take it:
  // "crowd/Runner" for crowd/Runner.json. A folder that does not exist is passed over.
  auto each = [&](const char* folder, auto&& fn) {
    fs::path root = fs::path(m_Dir) / folder;
    if (!fs::exists(root)) return;
    std::vector<std::string> names;
    for (auto& e : fs::recursive_directory_iterator(root)) {
      if (e.path().extension() != ".json" || e.is_directory()) continue;
      // Lexically: a symlink is named by where it sits, as the loader names it.
      std::string rel = e.path().lexically_relative(root).replace_extension("").generic_string();
      names.push_back(rel);
    }
    // Directory iteration has no fixed order; sorting makes the errors come out the same way each
    // time.
    std::sort(names.begin(), names.end());
    for (auto& n : names) fn(n);
  };
  each("materials", [&](const std::string& n) { GetMaterial(n, errors); });
  each("animations", [&](const std::string& n) { GetAnimation(n, errors); });
  each("templates", [&](const std::string& n) {
    // Template errors can lack a file name because a user is expected to supply the place. With a
    // separate list the template's own file can be filled in here.
    AssetErrors e;
    GetTemplate(n, e);
    for (auto& x : e) {
      if (x.file.empty()) x.file = DisplayName("templates/" + n + ".json");
      errors.push_back(x);
    }
  });
  each("scenes", [&](const std::string& n) { GetScene(n, errors); });
  // References by tag point at the game root of the boot scene: check them
  // against its tree.
  const std::string boot = Project().buildScenes.empty() ? std::string() : Project().buildScenes.front();
  // Thrown away: a boot scene that fails to compile was reported by the pass above, and one
  // without a file is reported below.
  AssetErrors bootErrors;
  const Prototype* bootScene = boot.empty() ? nullptr : GetScene(boot, bootErrors);
  if (bootScene) {
    each("templates", [&](const std::string& n) {
      // Looks in the cache only, so templates that failed, and already have errors, are skipped.
      auto it = m_Templates.find(n);
      if (it != m_Templates.end()) CheckExternalRefs(it->second->prototype, *bootScene, boot, errors);
    });
    each("scenes", [&](const std::string& n) {
      auto it = m_Scenes.find(n);
      if (it != m_Scenes.end()) CheckExternalRefs(*it->second, *bootScene, boot, errors);
    });
  }
  for (const std::string& s : Project().buildScenes)
    if (!fs::exists(fs::path(m_Dir) / ("scenes/" + s + ".json")))
      errors.push_back(
          {DisplayName("project.json"), "/buildScenes", "scene " + QuoteText(s) + " has no file"});
  // The same template error reached from several places is told once.
  AssetErrors unique;
  // Compares the full text, so the same message at two places is kept twice. The first of equal
  // ones stays, which preserves the order.
  std::unordered_set<std::string> seen;
  for (auto& e : errors)
    if (seen.insert(e.Text()).second) unique.push_back(e);
  return unique;
}

// The first two callbacks keep a pointer to this database, so it must live as long as the world
// can call them.
void AssetDatabase::Install(World& world) {
  world.Subsystems().Register(*this);
  world.SetScenePreparer([this](const std::string& name) { return PrepareScene(name); });
  world.SetSceneBuilder([this](World& w, const std::string& name, Scene&) {
    // Normally finds the scene that PrepareScene has just put in the cache. If it cannot be had,
    // the errors are reported and false tells the world that nothing was built.
    AssetErrors errors;
    const Prototype* proto = GetScene(name, errors);
    if (!proto) {
      for (auto& e : errors) ReportError(e.Text());
      return false;
    }
    InstantiatePrototype(*proto, w);
    return true;
  });
  world.SetTemplateInstantiator([](World& w, const TemplateAsset& asset) -> SceneObject* {
    // The first root stands for the whole instance. Null is returned when the prototype gave no
    // objects.
    std::vector<SceneObject*> roots = InstantiatePrototype(asset.prototype, w);
    return roots.empty() ? nullptr : roots.front();
  });
}

}  // namespace pf
