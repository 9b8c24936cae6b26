// Why a file operation failed, in the words the installer gives its user
// after the end (farewell.h): the host's reason where a host call failed
// (its errno, in Russian where we have the words, with the system's own
// message beside them), else the meaning of the DOS result code.
#pragma once

#include <string>

namespace installer {

// host_errno 0: the DOS rules refused by themselves, dos_result says why.
// UTF-8, lower case, no full stop at the end.
std::string ReasonText(int dos_result, int host_errno);

}  // namespace installer
