// What the toolkits' design loaders share: one component per row of the
// design, in its order, made by the toolkit's maker and named after its row;
// the event handlers a design names, looked up among the form's published
// methods; the order of the focus stops.
#pragma once

#include <algorithm>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "component.h"
#include "controls.h"
#include "design.h"
#include "form.h"

// Makes the toolkit's control of one row and the handle on it.
class ControlMaker {
 public:
  virtual ~ControlMaker() = default;
  virtual std::unique_ptr<TComponent> Image(const ControlDesign& row) = 0;
  virtual std::unique_ptr<TComponent> Label(const ControlDesign& row) = 0;
  virtual std::unique_ptr<TComponent> Button(const ControlDesign& row) = 0;
  virtual std::unique_ptr<TComponent> CheckBox(const ControlDesign& row) = 0;
  virtual std::unique_ptr<TComponent> ListBox(const ControlDesign& row) = 0;
  virtual std::unique_ptr<TComponent> OpenDialog(const ControlDesign& row) = 0;
};

// The components of `rows`, in their order. Throws Exception for a row of
// no known kind.
std::vector<std::unique_ptr<TComponent>> MakeComponents(std::span<const ControlDesign> rows, ControlMaker& maker);

// The handler that calls the published method `name` of `form`; none for
// an empty name. Throws Exception when the form publishes no such method.
TNotifyEvent PublishedHandler(TForm& form, std::span<const PublishedMethod> methods, std::string_view name);

// The focus stops (tab order, control) ordered by their tab order.
template <class Control>
std::vector<Control> InTabOrder(std::vector<std::pair<int, Control>> stops) {
  std::ranges::stable_sort(stops, {}, &std::pair<int, Control>::first);
  std::vector<Control> ordered;
  for (auto& stop : stops) ordered.push_back(std::move(stop.second));
  return ordered;
}

// The error of a picture the design names that cannot be loaded.
Exception PictureMissing(const ControlDesign& row);
