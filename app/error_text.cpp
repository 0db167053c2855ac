/*
 * Rethrows the exception being handled to sort it by type; outside a catch block that throw would
 * end the program.
 */
#include "app/error_text.h"

#include <exception>
#include <new>

#include "workspace/app_error.h"

namespace velmor::app {

std::string CurrentErrorText() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return msg::kOutOfMemory;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Неизвестная ошибка";
  }
}

}  // namespace velmor::app
