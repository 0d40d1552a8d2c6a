// Roots of the component classes: every control, dialog and form is a
// TComponent with a name; the owner passed in is recorded, not adopted
// (whoever creates a component holds it in a std::unique_ptr).
#pragma once

#include <string>

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* Owner) : owner_(Owner) {}

  TComponent* Owner() const { return owner_; }

  std::string Name;

 private:
  TComponent* owner_;
};
