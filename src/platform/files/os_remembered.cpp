// The temporaries and the files being added to that a signal takes back.
#include "platform/files/os_remembered.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/files/os_files.h"

namespace cellview::os {

namespace {

// A copy of the name in the system's own characters, for a handler that
// may call nothing that allocates; null when there is no memory for it.
NativeChar* copyName(const std::filesystem::path& path) {
    const auto& native = path.native();
    auto* copy = static_cast<NativeChar*>(std::malloc((native.size() + 1) * sizeof(NativeChar)));
    if (copy) std::memcpy(copy, native.c_str(), (native.size() + 1) * sizeof(NativeChar));
    return copy;
}

// The temporaries to remove on a signal. A signal handler may only read what
// is there: slots are linked in whole and never taken out (a free one is
// used again), names are published whole (made before the slot holds them)
// and withdrawn before they are freed, so whatever the handler sees is a
// whole name. Process-wide by nature: a signal ends the whole process.
struct TemporarySlot {
    explicit TemporarySlot(NativeChar* n) : name(n) {}
    std::atomic<NativeChar*> name;
    TemporarySlot* next = nullptr;
};
std::atomic<TemporarySlot*> temporaries{nullptr};
static_assert(std::atomic<NativeChar*>::is_always_lock_free && std::atomic<TemporarySlot*>::is_always_lock_free);

// The files being added to, taken back on a signal the same way: a slot is
// claimed, filled, then published by its handle, which is withdrawn first.
struct AppendingSlot {
    std::atomic<bool> taken{false};
    std::atomic<int> handle{-1};
    uint64_t length = 0;
    std::atomic<NativeChar*> made{nullptr};  // the file's name when the run made it
    AppendingSlot* next = nullptr;
};
std::atomic<AppendingSlot*> appending{nullptr};

}  // namespace

void takeBackRemembered(void (*remove)(const NativeChar* name), void (*cutBack)(int handle, uint64_t length)) {
    for (TemporarySlot* slot = temporaries.load(); slot; slot = slot->next) {
        if (const NativeChar* name = slot->name.load()) remove(name);
    }
    for (AppendingSlot* slot = appending.load(); slot; slot = slot->next) {
        const int handle = slot->handle.load();
        if (handle < 0) continue;
        if (const NativeChar* made = slot->made.load()) remove(made);
        else cutBack(handle, slot->length);
    }
}

void rememberTemporary(const std::filesystem::path& path) {
    NativeChar* name = copyName(path);
    if (!name) return;
    for (TemporarySlot* slot = temporaries.load(); slot; slot = slot->next) {
        NativeChar* expected = nullptr;
        if (slot->name.compare_exchange_strong(expected, name)) return;
    }
    auto* slot = new (std::nothrow) TemporarySlot(name);
    if (!slot) {
        std::free(name);
        return;
    }
    slot->next = temporaries.load();
    while (!temporaries.compare_exchange_weak(slot->next, slot)) {
    }
}

void forgetTemporary(const std::filesystem::path& path) {
    for (TemporarySlot* slot = temporaries.load(); slot; slot = slot->next) {
        NativeChar* name = slot->name.load();
        if (name && path.native() == name && slot->name.compare_exchange_strong(name, nullptr)) {
            std::free(name);
            return;
        }
    }
}

void rememberAppending(File file, uint64_t length, const std::filesystem::path* made) {
    NativeChar* name = made ? copyName(*made) : nullptr;
    if (made && !name) return;
    AppendingSlot* slot = appending.load();
    for (bool free = false; slot; slot = slot->next) {
        if (slot->taken.compare_exchange_strong(free, true)) break;
        free = false;
    }
    if (!slot) {
        slot = new (std::nothrow) AppendingSlot;
        if (!slot) {
            std::free(name);
            return;
        }
        slot->taken.store(true);
        slot->next = appending.load();
        while (!appending.compare_exchange_weak(slot->next, slot)) {
        }
    }
    slot->length = length;
    slot->made.store(name);
    slot->handle.store(file.handle);
}

void forgetAppending(File file) {
    for (AppendingSlot* slot = appending.load(); slot; slot = slot->next) {
        if (!slot->taken.load() || slot->handle.load() != file.handle) continue;
        slot->handle.store(-1);
        std::free(slot->made.exchange(nullptr));
        slot->taken.store(false);
        return;
    }
}

}  // namespace cellview::os
