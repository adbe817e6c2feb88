#pragma once
// The resource archive served to the kit's file streams as the engine binding serves it: a path
// resolves through the archive's name table (letter case ignored) to exactly one resource, which
// is loaded synchronously and handed over as raw data.

namespace kittest {

// The engine services the resource manager runs on (the packer's writers need them too), and the
// resource manager.
bool StartArchiveServices();
// Opens the archive of that base name (".TOC" and ".DAT"), registers the raw-data classes and
// installs the streams' archive opener.
bool OpenTestArchive(const char* iBaseName);
// Removes the opener and stops the services.
void StopArchiveServices();

// A probe's main: runs iRun over the working folder's "BIGFILE_DX" archive, between the services'
// start and stop; 1 when the archive cannot be opened.
int RunOverTestArchive(const char* iProbeName, int iCount, char** iArguments, int (*iRun)(int, char**));

} // namespace kittest
