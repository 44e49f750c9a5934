// A session bus that does not answer, as one that is stopped or hung: it listens on the unix
// socket given, takes every connection and never says a word, until it is killed.
//   e2e_mute_bus SOCKET
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2 || std::strlen(argv[1]) >= sizeof(sockaddr_un::sun_path)) {
        std::fprintf(stderr, "usage: e2e_mute_bus SOCKET\n");
        return 2;
    }
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, argv[1]);
    unlink(argv[1]);
    if (bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listening, 64) != 0) {
        std::perror("e2e_mute_bus");
        return 1;
    }
    std::vector<int> held; // kept open: the clients wait for an answer that never comes
    while (true) {
        const int client = accept(listening, nullptr, nullptr);
        if (client >= 0) {
            held.push_back(client);
        }
    }
}
