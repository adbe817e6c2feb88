#pragma once
// A stand-in for a new process, for tests: the player data table lives as long as the process
// does, and this puts every entry back to 0, as the table is before its first load.

void QD_ResetPlayerData();
