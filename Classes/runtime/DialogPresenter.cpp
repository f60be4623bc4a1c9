/*
 * Holds the app's presenter as an unowned pointer; setting null brings back the default that makes
 * nothing.
 */
#include "runtime/DialogPresenter.h"

namespace runtime {

namespace {
DialogPresenter s_none;
DialogPresenter* s_installed = nullptr;
}  // namespace

DialogPresenter& DialogPresenter::get() { return s_installed ? *s_installed : s_none; }

void DialogPresenter::set(DialogPresenter* presenter) { s_installed = presenter; }

}  // namespace runtime
