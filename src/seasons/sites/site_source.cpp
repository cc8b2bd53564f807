/*
 * Keeps the provider of the season register; SeasonRegister calls it afresh each time and returns
 * null while none is bound.
 */
#include "seasons/sites/site_source.h"

namespace terva {

namespace {

std::function<ISeasonRegister*()>& Bound() {
    static std::function<ISeasonRegister*()> bound;
    return bound;
}

}  // namespace

ISeasonRegister* SeasonRegister() { return Bound() ? Bound()() : nullptr; }

void BindSeasonRegister(std::function<ISeasonRegister*()> provider) { Bound() = std::move(provider); }

}  // namespace terva
