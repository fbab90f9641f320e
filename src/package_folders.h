// The folders of a package: those the layout's files lie in, made as
// needed, listed in the export's record where an export made them, flushed
// where their entries change, and removed once no export uses them.
#pragma once

#include <string>
#include <vector>

#include "beneath.h"
#include "layout.h"
#include "record.h"

// The folders the layout's files lie in, under the package's directory,
// each after the one it lies in.
std::vector<std::string> layout_folders(const Layout &layout);

// Fails naming the first of the layout's folders under dir that is a
// symbolic link: an export writes and removes nothing through one, which
// could lead out of the package.
void refuse_linked_folders(const std::string &dir, const Layout &layout);

// Makes the folder and those it lies in, as mkdir -p does: one that exists
// is taken as it is, and the first that cannot be made is named, or what
// stands in its way, once those made are removed again. The entry of each
// made is flushed in the folder it was made in. Returns those it made,
// outermost first.
std::vector<std::string> make_folders(const std::string &path);

// Makes the layout's folders under the package's directory, and returns
// those of them that exports made, as the record lists them: made now, or
// by the earlier export. The first that cannot be made is named, or what
// stands in its way, once those made are removed again; the entry of each
// made is flushed in the folder it lies in.
std::vector<std::string> make_layout_folders(Beneath &package, const Layout &layout, const Record &earlier);

// The folders whose entries an export of the layout may change, under the
// package's directory: the directory's own ("") and its layout's.
std::vector<std::string> changed_folders(const Layout &layout);

// Removes the folders the earlier export made that this one's record does
// not list, where they are empty now, the innermost first.
void remove_empty_folders(Beneath &package, const Record &earlier, const Record &record);
