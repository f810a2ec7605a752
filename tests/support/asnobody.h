#pragma once

// Permission cases as an ordinary user. Root may read and write every file,
// so a test whose case needs a permission to bind gives up root, for the
// whole process or for a program it runs, and becomes the user nobody.

#include "toolrun.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <filesystem>

#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

namespace fixture {

// The user nobody and the group nogroup.
inline constexpr uid_t kNobodyUid = 65534;
inline constexpr gid_t kNobodyGid = 65534;

// When this process runs as root, gives root up for good: no supplementary
// groups, then nobody's group and user. True when it now runs as an
// ordinary user (it already did unless it was root).
inline bool dropRootForGood() {
    if (::geteuid() != 0)
        return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNobodyGid) == 0 && ::setuid(kNobodyUid) == 0;
}

// The command line that runs `program` as nobody, with no groups of root's.
inline QStringList asNobody(const QString& program) {
    return {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", program};
}

// Runs `program` as nobody, which file permissions bind.
inline ToolRun runAsNobody(const QString& program, const QStringList& arguments,
                           const QByteArray& input = {}) {
    const QStringList command = asNobody(program);
    return runTool(command.first(), command.mid(1) + arguments, input);
}

// Gives `path` to nobody; true when it now belongs to nobody.
inline bool giveToNobody(const std::filesystem::path& path) {
    return ::chown(path.c_str(), kNobodyUid, kNobodyGid) == 0;
}

} // namespace fixture
