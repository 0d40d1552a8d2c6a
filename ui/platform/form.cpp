#include "form.h"

#include <QAbstractItemView>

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

TForm::~TForm() = default;

void TForm::Refresh() {
  // A plain repaint() of the top level skips the opaque children, so the
  // area a closed dialog covered would stay stale: mark every visible
  // widget dirty first, then paint the window once.
  for (auto* view : window_->findChildren<QAbstractItemView*>()) view->doItemsLayout();
  window_->update();
  for (auto* child : window_->findChildren<QWidget*>()) {
    if (child->isVisible()) child->update();
  }
  window_->repaint();
}

void TForm::Show() { window_->show(); }

void TForm::Close() { window_->close(); }

TComponent* TForm::FindComponent(std::string_view name) const {
  for (const auto& component : components_) {
    if (component->Name == name) return component.get();
  }
  return nullptr;
}
