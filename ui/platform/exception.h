// The platform's exception class: what the application object shows in its
// error box when an event handler or the start-up lets one escape.
#pragma once

#include <exception>
#include <string>
#include <utility>

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : Message(std::move(message)) {}

  const char* what() const noexcept override { return Message.c_str(); }

  std::string Message;
};
