// Checking output paths without writing anything.
#include "platform/files/output_paths.h"

namespace cellview {

namespace {

namespace fs = std::filesystem;

fs::path folderOf(const fs::path& path) {
    // A bare name such as out.png has an empty parent, which stands for the current folder.
    const fs::path parent = path.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

// A folder new entries can be made in; empty when so.
std::string writableFolderProblem(const fs::path& folder) {
    const os::Entry entry = os::lookAt(folder);
    // The error goes first because the kind can still say Folder when the look itself failed.
    if (entry.error) return folder.string() + ": " + entry.error.message();
    switch (entry.kind) {
    case os::EntryKind::Missing:
        return folder.string() + ": no such folder";
    case os::EntryKind::BrokenLink:
        return folder.string() + ": a link that leads nowhere";
    case os::EntryKind::Folder:
        break;
    default:
        return folder.string() + ": not a folder";
    }
    if (const std::error_code code = os::checkCanMakeEntriesIn(folder)) return folder.string() + ": " + code.message();
    return {};
}

}  // namespace

std::string fileOutputProblem(const fs::path& path, OutputWay way) {
    if (path.empty()) return "an empty name";
    // A path that ends in a separator, such as out/, has no filename part.
    if (!path.has_filename()) return "names a folder, not a file";
    const os::Entry entry = os::lookAt(path);
    if (entry.error) return entry.error.message();
    switch (entry.kind) {
    case os::EntryKind::Missing:
        return writableFolderProblem(folderOf(path));
    case os::EntryKind::BrokenLink:
        return "a link that leads nowhere";
    case os::EntryKind::Folder:
        return "is a folder";
    case os::EntryKind::File:
    case os::EntryKind::Device:
        break;
    }
    if (const std::error_code code = os::checkWritable(path)) return code.message();
    // A file is written anew beside itself, in its own folder (where a link
    // leads).
    if (entry.kind == os::EntryKind::File && way == OutputWay::Replaced) {
        std::error_code ec;
        // For a link, the folder that counts is the target's: with out.png leading to
        // /data/real.png, /data must take the new entry. An appended file skips this, as it needs
        // no new entry.
        const fs::path real = entry.isLink ? fs::canonical(path, ec) : path;
        if (ec) return ec.message();
        return writableFolderProblem(folderOf(real));
    }
    return {};
}

std::string folderOutputProblem(const fs::path& path) {
    if (path.empty()) return "an empty name";
    fs::path existing = path;
    // Climbs past the missing parts: if only the current folder exists, a/b goes to a, then to
    // ".". Both "." and a root are their own folderOf, which ends the climb there.
    while (os::lookAt(existing).kind == os::EntryKind::Missing) {
        const fs::path up = folderOf(existing);
        if (up == existing) break;
        existing = up;
    }
    std::string why = writableFolderProblem(existing);
    // The path itself needs no naming twice.
    const std::string prefix = path.string() + ": ";
    // When the path itself is at fault, "out: not a folder" becomes "not a folder". A problem in a
    // parent keeps its prefix, so the message shows which folder is meant.
    if (existing == path && why.starts_with(prefix)) why.erase(0, prefix.size());
    return why;
}

void FileClaims::input(const fs::path& path, std::string what) {
    add(Claim(path, std::move(what), false), os::lookAt(path));
}

void FileClaims::standardInput(std::string what) {
    // The name serves only for messages; when input is redirected from a file, device and inode
    // identify it, so an output to that same file clashes.
    add(Claim("<stdin>", std::move(what), false), os::lookAtStandardInput());
}

void FileClaims::output(const fs::path& path, std::string what) {
    add(Claim(path, std::move(what), true), os::lookAt(path));
}

void FileClaims::add(Claim claim, const os::Entry& entry) {
    switch (entry.kind) {
    case os::EntryKind::File:
    case os::EntryKind::Folder:
        claim.exists = true;
        claim.device = entry.device;
        claim.inode = entry.inode;
        break;
    case os::EntryKind::Missing: {
        std::error_code ec;
        // Resolves links in the part that exists and tidies the rest, so x and sub/../x compare
        // equal when sub is an ordinary folder. If no place can be worked out, the claim is
        // dropped rather than compared by an unreliable name.
        claim.place = fs::weakly_canonical(fs::absolute(claim.path, ec), ec);
        if (ec) return;
        break;
    }
    // Devices and broken links are left out of the comparison.
    default:
        return;
    }
    claims_.push_back(std::move(claim));
}

std::string FileClaims::clash() const {
    for (size_t i = 0; i < claims_.size(); ++i) {
        // The inner loop starts at 0, not i + 1, because an input may be claimed before the output
        // it clashes with. With an input at 0 and an output at 1, only i = 1, j = 0 is compared;
        // with two outputs, only i = 0, j = 1.
        for (size_t j = 0; j < claims_.size(); ++j) {
            const Claim& a = claims_[i];
            const Claim& b = claims_[j];
            // Each pair once, named by its output; two inputs never clash.
            if (i == j || !a.output || (b.output && j < i)) continue;
            // Files that exist match by device and inode, missing ones by place; one of each never
            // matches.
            const bool same = a.exists ? b.exists && a.device == b.device && a.inode == b.inode
                                       : !b.exists && a.place == b.place;
            if (same)
                return "cannot write " + a.path.string() + " (the same file as " + b.what + " " + b.path.string() +
                       ")";
        }
    }
    return {};
}

}  // namespace cellview
