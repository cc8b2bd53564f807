#pragma once
// A window built on the language file in use: its title and every control
// that carries a language ID read from the file. Faults are an ID the file
// lacks, an entry of another kind of control than the one tagged (a Tag one
// off lands on its neighbour), a text starting "NT" and any box shown.
#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "base/kernel/program_context.h"
#include "runtime/language/language.h"
#include "runtime/ui/qt_captions.h"
#include "support/test_program.h"

namespace terva::test {

inline std::vector<std::string> ShippedCaptionFaults(QWidget& window, TestProgram& program) {
    std::vector<std::string> faults;
    const std::string where = window.objectName().toStdString() + ": ";
    if (window.windowTitle().contains(QStringLiteral("NT")))
        faults.push_back(where + "title " + window.windowTitle().toStdString());
    const LanguageState& state = Program().Object<LanguageState>();
    const auto entry = [&](int id) -> const LanguageEntry* {
        const auto at = state.firstOf.find(id);
        return at == state.firstOf.end() ? nullptr : &state.entries[at->second];
    };
    std::vector<QObject*> objects;
    for (QObject* o : window.findChildren<QObject*>()) {
        if (qobject_cast<QWidget*>(o) || qobject_cast<QAction*>(o)) objects.push_back(o);
    }
    for (QObject* o : objects) {
        bool numeric = false;
        const int id = o->property("Tag").toString().toInt(&numeric);
        if (!numeric) continue;
        const std::string name = where + o->objectName().toStdString() + " (" + std::to_string(id) + ")";
        if (auto* tabs = qobject_cast<QTabWidget*>(o)) {
            for (int t = 0; t < tabs->count(); ++t) {
                const LanguageEntry* e = entry(id + 1 + t);
                if (!e || e->kind != 9) faults.push_back(name + " has no tab text " + std::to_string(id + 1 + t));
                if (tabs->tabText(t).startsWith(QStringLiteral("NT")))
                    faults.push_back(name + " tab " + std::to_string(t));
            }
            continue;
        }
        const LanguageEntry* e = entry(id);
        if (!e) {
            faults.push_back(name + " is not in the file");
            continue;
        }
        auto* widget = qobject_cast<QWidget*>(o);
        if (widget && widget->isWindow()) continue;
        QtCaptionedControl control(o);
        const std::int16_t kind = CaptionControlType(control);
        if (kind != 0 && kind != e->kind) {
            faults.push_back(name + " is a " + ControlTypeName(kind) + ", its entry a " + ControlTypeName(e->kind));
        }
        if (kind >= 3 && kind <= 8 && QString::fromStdString(control.Caption()).startsWith(QStringLiteral("NT"))) {
            faults.push_back(name + " reads NT");
        }
    }
    for (const auto& m : program.Messages().shown) faults.push_back(where + "box: " + m.text);
    return faults;
}

// The captions of buttons, frames and labels that carry no language ID,
// but for those the window writes from data or state as it runs.
inline std::vector<std::string> UntaggedCaptions(
    QWidget& window, const std::function<bool(const QObject&, const QString&)>& writtenAtRunTime) {
    std::vector<std::string> found;
    for (QObject* o : window.findChildren<QObject*>()) {
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(o)) text = b->text();
        if (auto* g = qobject_cast<QGroupBox*>(o)) text = g->title();
        if (auto* l = qobject_cast<QLabel*>(o)) text = l->text();
        if (text.isEmpty() || o->objectName().startsWith(QStringLiteral("qt_")) || writtenAtRunTime(*o, text)) continue;
        bool numeric = false;
        o->property("Tag").toString().toInt(&numeric);
        if (!numeric)
            found.push_back(window.objectName().toStdString() + ": \"" + text.toStdString() + "\" has no language ID");
    }
    return found;
}

}  // namespace terva::test
