#pragma once
// Base of the media components (logger, probe, player, encoder).

#include <string>
#include <utility>

class TFFBaseComponent {
  public:
    virtual ~TFFBaseComponent() = default;

    // Free text for the component's user; it has no effect.
    const std::string& About() const { return about_; }
    void SetAbout(const std::string& text) { about_ = text; }

    // Set by each kind of component.
    const std::string& Version() const { return version_; }

  protected:
    explicit TFFBaseComponent(std::string version = {}) : version_(std::move(version)) {}

  private:
    std::string about_;
    std::string version_;
};
