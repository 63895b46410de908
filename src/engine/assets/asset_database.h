#pragma once
// The assets folder: project settings, scenes, templates and materials, read
// and compiled on first use and kept.
//
// Hot reload: every file read is remembered with its modification time and
// size. Before a scene loads (the installed scene preparer, so "R" and
// --watch too), the files changed on disk since are read again: a material
// or template is recompiled in place (objects and pools that hold it see the
// new one), an animation controller replaced (animators already playing keep
// the one they play), and every compiled scene that used a changed file
// dropped, to be compiled again. A file that no longer compiles keeps its
// last good version and is reported with its errors; a scene that uses it is
// not loaded, so the scene running goes on.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/render/animation.h"
#include "core/render/material.h"
#include "engine/assets/asset_errors.h"
#include "engine/assets/prototype.h"

namespace pf {

struct ProjectSettings;

struct TemplateAsset {
  std::string name;
  Prototype prototype;
  int nesting = 1;  // templates deep, this one included (1: it instances none)
};

class AssetDatabase {
 public:
  explicit AssetDatabase(std::string assetsDir);
  ~AssetDatabase();

  // The assets folder installed with the program, else the source tree's.
  static std::string DefaultAssetsDir();

  const std::string& Dir() const { return m_Dir; }

  // Reads assets/project.json into `out`; false with errors on failure.
  bool LoadProject(ProjectSettings& out, AssetErrors& errors);

  // Compiled scenes (by name), templates and materials; null with errors.
  const Prototype* GetScene(const std::string& name, AssetErrors& errors);
  const TemplateAsset* GetTemplate(const std::string& name, AssetErrors& errors);
  Material* GetMaterial(const std::string& name, AssetErrors& errors);
  // Animation controllers under assets/animations/; null with errors.
  const AnimationController* GetAnimation(const std::string& name, AssetErrors& errors);

  // Compiles a scene given as JSON text (tests, tools); the result is owned
  // by the database under `name`.
  const Prototype* CompileSceneText(const std::string& name, const std::string& jsonText,
                                    AssetErrors& errors);

  // Every project, scene, template, material and animation file; returns
  // all errors.
  AssetErrors ValidateAll();

  // Installs this database as the world's scene preparer (PrepareScene),
  // scene builder and template copier, and registers it among the world's
  // subsystems. It must outlive the world.
  void Install(class World& world);

  // Hot reload (see the top of this file). The files read so far whose
  // modification time or size differs on disk now, as "scenes/Scene3.json".
  std::vector<std::string> ChangedFiles() const;
  // Reads the changed files (and those that failed last time) again; returns
  // the errors of those that do not compile.
  AssetErrors ReloadChanged();
  // The files a compiled scene was built from: its own, then the templates,
  // materials and animations it used, theirs included.
  std::vector<std::string> FilesOfScene(const std::string& name) const;
  // Reloads what changed, then compiles the scene; false (errors reported)
  // when it cannot load or uses a file that failed to read again.
  bool PrepareScene(const std::string& name);

  // The file name shown in messages: "assets/scenes/Scene3.json".
  std::string DisplayName(const std::string& relative) const;

 private:
  std::string m_Dir;
  std::string m_DisplayRoot;
  std::unordered_map<std::string, std::unique_ptr<Prototype>> m_Scenes;
  std::unordered_map<std::string, std::unique_ptr<TemplateAsset>> m_Templates;
  std::unordered_map<std::string, std::unique_ptr<Material>> m_Materials;
  std::unordered_map<std::string, std::unique_ptr<AnimationController>> m_Animations;
  std::vector<std::string> m_Loading;  // templates being compiled (cycle check, nesting depth)
  // Templates that failed to compile, with their errors, told again without
  // compiling again (a broken template instanced a thousand times costs one
  // compile). A failure caused by the nesting depth where it was met is
  // kept with that depth: from a shallower place it is tried again.
  struct FailedTemplate {
    AssetErrors errors;
    bool byDepth = false;
    int depth = 0;
  };
  std::unordered_map<std::string, FailedTemplate> m_FailedTemplates;
  int m_DepthRefusals = 0;

  // Hot reload bookkeeping.
  struct FileStamp {
    int64_t mtime = 0;
    uintmax_t size = 0;
    bool exists = false;
    bool operator==(const FileStamp&) const = default;
  };
  FileStamp StampOf(const std::string& relative) const;
  void Stamp(const std::string& relative);  // a file is read: remember its stamp
  void Used(const std::string& relative);   // the compile under way uses this file
  bool Affected(const std::string& relative, const std::unordered_set<std::string>& changed,
                std::unordered_map<std::string, bool>& memo) const;
  bool CompileTemplateFile(const std::string& name, TemplateAsset& asset, AssetErrors& errors);
  std::unique_ptr<Material> ReadMaterial(const std::string& name, AssetErrors& errors);
  std::unique_ptr<AnimationController> ReadAnimation(const std::string& name, AssetErrors& errors);
  std::unordered_map<std::string, FileStamp> m_Stamps;
  std::unordered_map<std::string, std::vector<std::string>> m_Uses;  // file → files it used directly
  std::vector<std::vector<std::string>> m_Recording;                 // one per compile under way
  std::unordered_set<std::string> m_Broken;  // changed files that failed to compile again
  // Replaced versions, kept alive: objects built from them may still point
  // into them (an animator's controller, a scene's compiled values).
  std::vector<std::unique_ptr<Prototype>> m_RetiredScenes;
  std::vector<std::unique_ptr<AnimationController>> m_RetiredAnimations;
  friend class PrototypeCompiler;
};

// Names of assets are plain: letters, digits, '_', '-', and '/' for folders;
// no "..", no absolute paths. Anything else is refused.
bool IsSafeAssetName(const std::string& name);

}  // namespace pf
