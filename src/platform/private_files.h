#pragma once

#include <QString>

// Keeps the app's files to the account that runs it: on a shared lab
// computer another account must not read the stored answers. Each function
// prints what it cannot change and carries on; the file still works.
namespace PrivateFiles {

// Creates directory (and its parents) when missing; narrows it to 0700.
void makeDirectory(const QString &directory);

// Creates file empty with mode 0600 when missing, narrows an existing one
// whose mode lets the group or others in.
void makeFile(const QString &file);

// Narrows file to 0600 when it exists with wider modes; creates nothing.
void narrowFile(const QString &file);

} // namespace PrivateFiles
