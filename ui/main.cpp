// The program takes no arguments: whatever is given is ignored, and never
// handed to the toolkit.
#include "platform/application.h"
#include "startup.h"

int main() {
  TApplication application;
  return QuarnelMain();
}
