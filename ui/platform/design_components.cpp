/*
 * Turns design rows into named components and method names into event handlers. MakeComponents
 * walks the rows in order and lets MakeControl pick the maker's function by kind; PublishedHandler
 * binds a published method to its form.
 */
#include "design_components.h"

#include <string>

#include "exception.h"

namespace {

std::unique_ptr<TComponent> MakeControl(const ControlDesign& row, ControlMaker& maker) {
  switch (row.kind) {
    case ControlKind::Image:
      return maker.Image(row);
    case ControlKind::Label:
      return maker.Label(row);
    case ControlKind::Button:
      return maker.Button(row);
    case ControlKind::CheckBox:
      return maker.CheckBox(row);
    case ControlKind::ListBox:
      return maker.ListBox(row);
    case ControlKind::OpenDialog:
      return maker.OpenDialog(row);
  }
  // Reached only by a kind outside the enumerators above; a new enumerator needs its own case or
  // ends here.
  throw Exception("Unknown kind of control " + std::string(row.name));
}

}  // namespace

std::vector<std::unique_ptr<TComponent>> MakeComponents(std::span<const ControlDesign> rows, ControlMaker& maker) {
  std::vector<std::unique_ptr<TComponent>> components;
  for (const ControlDesign& row : rows) {
    components.push_back(MakeControl(row, maker));
    // The name is set after the maker returns, so a maker has to take it from the row.
    components.back()->Name = std::string(row.name);
  }
  return components;
}

TNotifyEvent PublishedHandler(TForm& form, std::span<const PublishedMethod> methods, std::string_view name) {
  if (name.empty()) return {};
  const auto method = std::ranges::find(methods, name, &PublishedMethod::name);
  if (method == methods.end()) throw Exception("Method " + std::string(name) + " is not published by " + form.Name);
  // The handler keeps a pointer to the form, which must outlive it, but its own copy of invoke.
  return [form = &form, invoke = method->invoke](TObject* Sender) { invoke(*form, Sender); };
}

Exception PictureMissing(const ControlDesign& row) {
  return Exception("Picture " + std::string(row.picture) + " cannot be loaded");
}
