#pragma once
// Stand-ins for a new process, for tests: the avatar state that lives as long as the process does
// is put back where a new process has it, so that tests run one after another in one process.

// The net ids of the avatars built on this machine count up over the process's life; this puts
// the counter back to its start: the next avatar built takes id 1. Avatars already built keep
// their ids.
void QD_ResetAvatarNetIds();
// The avatar manager links itself to its spell commands once, when it is made, and the pump's
// flush drops every listener; this links it again, once to each (a manager still linked keeps a
// single link to each), as the manager of a new process is.
void QD_ResetAvatarManagerLinks();
