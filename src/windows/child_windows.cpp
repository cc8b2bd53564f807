/*
 * Keeps a list of pointers to the loaded windows beside a table of openers by name, and answers
 * requests by looking the name up in the list. Open alone goes on to the table: it runs the
 * opener, then searches the list again for the window that may have registered itself meanwhile.
 * The list does not own its windows, so each must be unregistered before it is destroyed.
 */
#include "windows/child_windows.h"

#include <algorithm>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "runtime/settings/window_state.h"

namespace terva {

// A second registration of the same object is ignored, so it keeps its first place in the order.
void ChildWindowRegistry::Register(IChildWindow& window) {
    if (std::find(loaded_.begin(), loaded_.end(), &window) == loaded_.end()) loaded_.push_back(&window);
}

void ChildWindowRegistry::Unregister(IChildWindow& window) { std::erase(loaded_, &window); }

// Names match exactly, letter case included; of two windows with one name, the earlier registered
// is found.
IChildWindow* ChildWindowRegistry::Find(std::string_view name) const {
    for (IChildWindow* w : loaded_) {
        if (w->Name() == name) return w;
    }
    return nullptr;
}

bool ChildWindowRegistry::FormLoaded(std::string_view name) const {
    const IChildWindow* w = Find(name);
    return w != nullptr && w->FormLoaded();
}

// An empty opener removes the entry, so HasOpener turns false and Open raises its error instead of
// calling an empty function.
void ChildWindowRegistry::SetOpener(std::string_view name, Opener opener) {
    if (opener) {
        openers_[std::string(name)] = std::move(opener);
    } else if (auto it = openers_.find(name); it != openers_.end()) {
        openers_.erase(it);
    }
}

bool ChildWindowRegistry::HasOpener(std::string_view name) const { return openers_.find(name) != openers_.end(); }

void ChildWindowRegistry::Open(std::string_view name) {
    IChildWindow* window = Find(name);
    if (window == nullptr) {
        auto it = openers_.find(name);
        if (it == openers_.end()) Raise(vberr::InvalidCall, "The window " + std::string(name) + " is not available");
        // A copy: the opener may replace the table's entry while it runs.
        const Opener opener = it->second;
        opener();
        // A dialog has been and gone; a child window stays loaded.
        window = Find(name);
        if (window == nullptr) return;
    }
    // Without a main window there is nothing to place against, so the window is just shown and
    // raised.
    IForm* main = mainForm ? mainForm() : nullptr;
    if (main == nullptr) {
        window->Form().Show();
        window->Form().BringToFront(true);
        return;
    }
    if (!WindowShowAndBringToFront(*main, window->Form()))
        Raise(vberr::InvalidCall, "Cannot show " + std::string(name));
}

void ChildWindowRegistry::Hide(std::string_view name) {
    if (IChildWindow* w = Find(name)) w->Hide();
}

bool ChildWindowRegistry::Unload(std::string_view name) {
    IChildWindow* w = Find(name);
    return w == nullptr || w->Unload();
}

void ChildWindowRegistry::MyRefresh(std::string_view name, const std::string& reason) {
    if (IChildWindow* w = Find(name)) w->MyRefresh(reason);
}

int ChildWindowRegistry::ActiveWindowType() const {
    // Both the callback and WindowType can throw, so both stand inside the try.
    try {
        IChildWindow* w = active ? active() : nullptr;
        return w == nullptr ? kWindowOther : w->WindowType();
    } catch (...) {
        return kWindowOther;
    }
}

ChildWindowRegistry& ChildWindows() { return Program().Object<ChildWindowRegistry>(); }

}  // namespace terva
