/*
 * Builds a form's window and components from its design and lets OnCloseQuery veto closing.
 */
#include "form.h"

#include "design.h"
#include "design_loader.h"
#include "form_window.h"

TForm::TForm(TComponent* Owner, const FormDesign& design, std::span<const PublishedMethod> methods)
    : TComponent(Owner) {
  Name = std::string(design.name);
  LoadedDesign loaded = LoadDesign(*this, design, methods);
  window_ = std::move(loaded.window);
  components_ = std::move(loaded.components);
  window_->mayClose = [this] {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
  };
}

// Defined here because unique_ptr needs the complete FormWindow; components_ is destroyed before
// window_.
TForm::~TForm() = default;

TComponent* TForm::FindComponent(std::string_view name) const {
  for (const auto& component : components_) {
    if (component->Name == name) return component.get();
  }
  // Component<T>() turns this null into an Exception.
  return nullptr;
}
