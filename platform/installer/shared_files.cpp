// The users of the installed files are noted below one key of the installer's, in a value named by the file's path
// in small letters, since the machine finds files without regard to case.
#include "installer/shared_files.h"

#include "installer/machine.h"
#include "installer/shared_values.h"

#include "host/ascii.h"

namespace installer {
namespace {

constexpr char16_t kSharedFilesKey[] = u"Software\\Classes\\Installer\\SharedFiles";

UsersNote noteOf(TextView file)
{
    return {kSharedFilesKey, wide(host::toLower(utf8(file)))};
}

} // namespace

void claimFile(TextView file, TextView product)
{
    addUser(noteOf(file), product);
}

bool releaseFile(TextView file, TextView product)
{
    return removeUser(noteOf(file), product);
}

} // namespace installer
