#pragma once
// Host names and dotted addresses. Look-ups answer IPv4 addresses only. As in Windows Sockets,
// the returned entry and text live in the layer and are overwritten by the next such call.

#include "Socket.h"

namespace winsock {

struct hostent {
    char* h_name;
    char** h_aliases;
    short h_addrtype;
    short h_length;
    char** h_addr_list; // addresses in network byte order, ended by a null pointer
};

int gethostname(char* name, int namelen);
hostent* gethostbyname(const char* name);
// The address's host name must be known; the entry lists the address itself.
hostent* gethostbyaddr(const char* addr, int len, int type);

// INADDR_NONE when the text is not an address.
u_long inet_addr(const char* cp);
char* inet_ntoa(in_addr in);

} // namespace winsock
