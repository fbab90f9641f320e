// Keeps two runs in one directory from writing their files into each other.
#pragma once

// Waits until no other run holds the current directory, then holds it. Where
// the directory cannot be locked, runs unlocked.
void lock_directory();

// Lets the next run in once this run's files are complete. A run that ends
// otherwise is let go by the system when the process ends.
void unlock_directory();
