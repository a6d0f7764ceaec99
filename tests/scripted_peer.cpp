// The scripted peer: accepts once, answers each step after its lines, then closes.
#include "scripted_peer.h"

#include <poll.h>
#include <unistd.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <stdexcept>

namespace qp::test {

// Port 0 from the zeroed address lets the system pick a free loopback port, and getsockname reads
// it back into port_; the thread starts last and owns its moved copy of the steps.
ScriptedPeer::ScriptedPeer(std::vector<Step> steps) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 1) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("the scripted peer cannot listen");
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this, steps = std::move(steps)] { Serve(steps); });
}

ScriptedPeer::~ScriptedPeer() {
  // Joining first means the listener is never closed while Serve may still be waiting on it.
  if (thread_.joinable()) thread_.join();
  ::close(listener_);
}

std::string ScriptedPeer::Received() {
  // Joining first keeps received_ from being read while Serve still appends to it.
  if (thread_.joinable()) thread_.join();
  return received_;
}

void ScriptedPeer::Serve(const std::vector<Step>& steps) {
  pollfd waiting{listener_, POLLIN, 0};
  if (::poll(&waiting, 1, 10000) <= 0) return;  // nobody came: the test has failed already
  const int peer = ::accept(listener_, nullptr, nullptr);
  if (peer < 0) return;
  int lines_read = 0, lines_wanted = 0;
  for (const Step& step : steps) {
    // Lines are counted across steps: with steps of 2 and 1 lines, one read holding 3 newlines
    // satisfies both. A timeout or a closed connection ends the wait, but the step's reply is
    // still sent.
    lines_wanted += step.lines;
    while (lines_read < lines_wanted) {
      pollfd p{peer, POLLIN, 0};
      char buffer[4096];
      const ssize_t n = ::poll(&p, 1, 10000) > 0 ? ::recv(peer, buffer, sizeof buffer, 0) : 0;
      if (n <= 0) break;
      received_.append(buffer, static_cast<std::size_t>(n));
      lines_read += static_cast<int>(std::count(buffer, buffer + n, '\n'));
    }
    ::send(peer, step.reply.data(), step.reply.size(), MSG_NOSIGNAL);
  }
  ::close(peer);
}

}  // namespace qp::test
