#pragma once
// A step the user chose not to take (Cancel in the file box a print asked
// for): the steps after it stop as for any error, but it is no failure, so
// ErrorReport tells its description alone, with no procedure or number, and
// the message log does not count it.
#include "base/kernel/errors.h"

namespace terva {

class DeclinedByUser : public VbError {
public:
    using VbError::VbError;
};

}  // namespace terva
