#pragma once
// The place of the program-wide objects. Each layer asks it for its own
// objects through its accessors (App(), Seasons(), VQ() ...), which make them
// on first use; the context releases them, last made first, when it ends. The
// program's top starts one context at start-up; tests start a fresh one in a
// temporary folder for each case.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/vb/locale_profile.h"

namespace terva {

class IMessageUi;
class ITraceSink;

class ProgramContext {
public:
    explicit ProgramContext(std::string home);
    ~ProgramContext();
    // Releases every object, last made first, as the end of the context does.
    void ReleaseObjects();
    ProgramContext(const ProgramContext&) = delete;
    ProgramContext& operator=(const ProgramContext&) = delete;

    // The program folder, ending in "/": writable home of settings, trace and
    // fixed files.
    const std::string& Home() const { return home_; }

    // The object of type T, made by make() (returning std::unique_ptr<T>) on
    // first use.
    template <class T, class Make>
    T& Object(Make&& make) {
        const std::size_t slot = SlotOf<T>();
        if (slot >= objects_.size()) objects_.resize(slot + 1);
        if (!objects_[slot]) {
            std::unique_ptr<T> made = make();
            T* raw = made.get();
            objects_[slot] = std::shared_ptr<void>(made.release(), [](void* p) { delete static_cast<T*>(p); });
            order_.push_back(slot);
            return *raw;
        }
        return *static_cast<T*>(objects_[slot].get());
    }
    template <class T>
    T& Object() {
        return Object<T>([] { return std::make_unique<T>(); });
    }

    // The object of type T when it was made already, else nullptr.
    template <class T>
    T* Existing() {
        const std::size_t slot = SlotOf<T>();
        return slot < objects_.size() ? static_cast<T*>(objects_[slot].get()) : nullptr;
    }

    // Releases the object of type T when it was made; the next use makes a
    // new one.
    template <class T>
    void Release() {
        const std::size_t slot = SlotOf<T>();
        if (slot >= objects_.size() || !objects_[slot]) return;
        // Out of the table first: what it releases may look for it.
        std::shared_ptr<void> gone = std::move(objects_[slot]);
        std::erase(order_, slot);
        gone.reset();
    }

    IMessageUi& Ui();
    void SetUi(std::unique_ptr<IMessageUi> ui);

    ITraceSink& TraceSink() { return trace_ ? *trace_ : MemoryTrace(); }
    void SetTraceSink(std::unique_ptr<ITraceSink> sink);

    const LocaleProfile& Locale() const { return locale_; }
    void SetLocale(const LocaleProfile& profile);
    // New at every SetLocale and in every context, never used twice: what is
    // kept from the profile is checked against it, not against every name.
    std::uint64_t LocaleStamp() const { return localeStamp_; }

    // The clock (a date-time serial); tests may fix it.
    double Now() const;
    void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }

private:
    ITraceSink& MemoryTrace();
    static std::size_t NextSlot();
    template <class T>
    static std::size_t SlotOf() {
        static const std::size_t slot = NextSlot();
        return slot;
    }

    std::string home_;
    LocaleProfile locale_;
    std::uint64_t localeStamp_ = 0;
    std::function<double()> clock_;
    std::unique_ptr<IMessageUi> ui_;
    std::unique_ptr<ITraceSink> trace_;
    std::vector<std::shared_ptr<void>> objects_;
    std::vector<std::size_t> order_;
};

// Starts a context with a program folder; any earlier one is released first.
ProgramContext& StartProgramContext(const std::string& home);
// Releases it.
void EndProgramContext();
namespace detail {
// The started context, asked for everywhere: read inline.
extern ProgramContext* currentProgram;
ProgramContext& ProgramOutsideAStart();
}  // namespace detail

// The current context; started in a temporary folder when none was.
inline ProgramContext& Program() {
    return detail::currentProgram ? *detail::currentProgram : detail::ProgramOutsideAStart();
}
bool ProgramStarted();

}  // namespace terva
