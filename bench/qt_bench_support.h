#pragma once
// What the benchmarks that draw with Qt share: an offscreen application made
// once, before the first picture.
#include <QGuiApplication>

namespace terva::bench {

inline void NeedQtApplication() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance() == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication app(argc, argv);
    }
}

}  // namespace terva::bench
