/*
 * Owns the forms added to it and destroys them first, while the toolkit and the global Application
 * pointer still stand.
 */
#include "application.h"

#include "application_toolkit.h"
#include "form.h"

TApplication* Application = nullptr;

TApplication::TApplication() : TComponent(nullptr) { Application = this; }

TApplication::~TApplication() {
  forms_.clear();
  toolkit_.reset();
  if (Application == this) Application = nullptr;
}

void TApplication::AddForm(std::unique_ptr<TForm> form) { forms_.push_back(std::move(form)); }
