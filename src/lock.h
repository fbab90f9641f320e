// Keeps two runs in one directory from writing their files into each other.
#pragma once

// Waits until no other run holds the current directory, then holds it until
// the process ends. Where the directory cannot be locked, runs unlocked.
void lock_directory();
