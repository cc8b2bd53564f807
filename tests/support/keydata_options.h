#pragma once
// The OPTIONS of a site with its gains in keydata rows: effective rain K1,
// effective irrigation K2, delivered rain K3, delivered irrigation K4.
#include <string>

namespace terva::test {

inline std::string KeydataSiteOptions() {
    std::string options(70, 'G');
    options[40] = 'H';
    options[41] = 'K';
    options[42] = 'I';
    options[43] = 'J';
    options[44] = 'H';
    return options;
}

}  // namespace terva::test
