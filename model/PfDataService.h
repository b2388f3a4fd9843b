#pragma once
// The profile catalog: general.xml lists categories and their profile files; each profile
// names codec files that hold the encoder and its value lists. Read once, then read-only.

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Profile.h"

// A load failure; the text names the file and the node.
class TCatalogError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct TProfileAdp {
    std::string Name;
    std::string Icon;  // decimal index into the chooser's category icons
    std::string ViewName;
    std::string ViewNameEn;  // empty where the catalog gives none
    std::vector<std::unique_ptr<TProfile>> Profiles;
};

class TGeneral {
  public:
    using TCategoryIndex = std::vector<std::pair<std::string, std::unique_ptr<TProfileAdp>>>;

    const std::string& Name() const { return name_; }
    const TCategoryIndex& CategoryIndex() const { return categories_; }
    void SetName(std::string name) { name_ = std::move(name); }
    void AddCategory(std::unique_ptr<TProfileAdp> category);

  private:
    std::string name_ = "general";
    TCategoryIndex categories_;
};

// The catalog's first profile with this unique id, or nullptr.
const TProfile* FindProfile(const TGeneral& catalog, const std::string& uniqueId);

class TPfDataService {
  public:
    // baseDir is the start-up folder; "/" is appended when missing.
    explicit TPfDataService(std::string baseDir);

    const std::string& BaseDir() const { return baseDir_; }
    const TGeneral& General() const { return general_; }

    // Reads BaseDir + folder + fileName and everything it references. Returns true;
    // every failure throws TCatalogError and keeps the categories completed before it.
    bool LoadCatalog(const std::string& folder, const std::string& fileName);

  private:
    std::string baseDir_;
    TGeneral general_;
};
