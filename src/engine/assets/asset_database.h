#pragma once
// The assets folder: project settings, scenes, templates and materials, read
// and compiled on first use and kept for the run.

#include <memory>
#include <string>
#include <unordered_map>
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

  // Installs this database as the world's scene builder and template copier,
  // and registers it among the world's subsystems. It must outlive the world.
  void Install(class World& world);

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
  friend class PrototypeCompiler;
};

// Names of assets are plain: letters, digits, '_', '-', and '/' for folders;
// no "..", no absolute paths. Anything else is refused.
bool IsSafeAssetName(const std::string& name);

}  // namespace pf
