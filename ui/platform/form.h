// The form: a top-level window built from its stored design. A derived form
// passes its design and the table of its published methods (the event
// handlers the design names) to this constructor, and binds its component
// fields by name with Component<T>() in their initialisers.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "component.h"
#include "exception.h"

struct FormDesign;
class FormWindow;
class TForm;

// An event handler of a form that its design can name.
struct PublishedMethod {
  std::string_view name;
  void (*invoke)(TForm& form, TObject* Sender);
};

template <class F, void (F::*Method)(TObject*)>
void InvokePublished(TForm& form, TObject* Sender) {
  (static_cast<F&>(form).*Method)(Sender);
}

class TForm : public TComponent {
 public:
  ~TForm() override;

  // Repaints the window and all its controls now, without waiting for the
  // event loop.
  void Refresh();

  // Closes the window, as the window manager's close button does; the last
  // window closed ends the program.
  void Close();

  // Asked before the window closes: setting CanClose to false keeps it open.
  std::function<void(TObject* Sender, bool& CanClose)> OnCloseQuery;

 protected:
  TForm(TComponent* Owner, const FormDesign& design, std::span<const PublishedMethod> methods);

  template <class T>
  T* Component(std::string_view name) const {
    if (auto* found = dynamic_cast<T*>(FindComponent(name))) return found;
    throw Exception("Component " + std::string(name) + " is missing from the design of " + Name);
  }

 private:
  friend class TApplication;
  void Show();
  TComponent* FindComponent(std::string_view name) const;

  std::unique_ptr<FormWindow> window_;
  std::vector<std::unique_ptr<TComponent>> components_;
};
