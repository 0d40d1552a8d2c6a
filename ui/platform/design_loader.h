// Builds a form's window and components from its stored design.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "component.h"
#include "form.h"
#include "form_window.h"

struct FormDesign;

struct LoadedDesign {
  std::unique_ptr<FormWindow> window;
  std::vector<std::unique_ptr<TComponent>> components;
};

// Throws Exception when the design names a picture or a method that does not
// exist.
LoadedDesign LoadDesign(TForm& form, const FormDesign& design, std::span<const PublishedMethod> methods);
