#include "platform/com/call_cancel.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/com/local_server_channel.h"
#include "platform/com/local_server_hooks.h"
#include "platform/com/local_server_wire.h"

namespace {

using qv::com::detail::Channel;

// A thread that enabled cancellation.
struct Cancelavel {
  int habilitacoes = 0;      // CoEnableCallCancellation calls not undone
  bool pedido = false;       // a cancel was asked
  Channel* canal = nullptr;  // the connection of the call in progress, if remote
};

struct Tabela {
  std::mutex mutex;  // guards `threads`; a channel in it lives while it is there
  std::unordered_map<DWORD, Cancelavel> threads;
};

Tabela& TheTabela() {
  static Tabela* tabela = new Tabela;  // never destroyed: used until exit
  return *tabela;
}

// The call this thread serves for a client of another process.
struct Servida {
  int fd = -1;  // its connection; -1 outside a served call
  bool cancelada = false;
};
thread_local Servida t_servida;

}  // namespace

DWORD GetCurrentThreadId() {
  return static_cast<DWORD>(gettid());
}

HRESULT CoEnableCallCancellation(void*) {
  Tabela& tabela = TheTabela();
  std::lock_guard lock(tabela.mutex);
  ++tabela.threads[GetCurrentThreadId()].habilitacoes;
  return S_OK;
}

HRESULT CoDisableCallCancellation(void*) {
  Tabela& tabela = TheTabela();
  std::lock_guard lock(tabela.mutex);
  const auto it = tabela.threads.find(GetCurrentThreadId());
  if (it == tabela.threads.end()) return CO_E_CANCEL_DISABLED;
  if (--it->second.habilitacoes == 0) tabela.threads.erase(it);
  return S_OK;
}

HRESULT CoCancelCall(DWORD thread_id, ULONG) {
  Tabela& tabela = TheTabela();
  std::lock_guard lock(tabela.mutex);
  const auto it = tabela.threads.find(thread_id);
  if (it == tabela.threads.end()) return CO_E_CANCEL_DISABLED;
  it->second.pedido = true;
  if (it->second.canal != nullptr) it->second.canal->AskCancel();
  return S_OK;
}

HRESULT CoTestCancel() {
  if (t_servida.fd >= 0) {
    if (!t_servida.cancelada) {
      // The client's request to stop is the one message it may send while
      // its call is served; anything else stays in the socket.
      uint8_t bytes[qv::com::detail::kCancelFrameBytes];
      ssize_t lidos;
      do {
        lidos = recv(t_servida.fd, bytes, sizeof bytes, MSG_PEEK | MSG_DONTWAIT);
      } while (lidos < 0 && errno == EINTR);
      if (lidos == sizeof bytes && qv::com::detail::IsCancelFrame(bytes)) {
        do {
          lidos = recv(t_servida.fd, bytes, sizeof bytes, MSG_DONTWAIT);
        } while (lidos < 0 && errno == EINTR);
        t_servida.cancelada = true;
      }
    }
    return t_servida.cancelada ? RPC_E_CALL_CANCELED : RPC_S_CALLPENDING;
  }
  Tabela& tabela = TheTabela();
  std::lock_guard lock(tabela.mutex);
  const auto it = tabela.threads.find(GetCurrentThreadId());
  return it != tabela.threads.end() && it->second.pedido ? RPC_E_CALL_CANCELED : RPC_S_CALLPENDING;
}

namespace qv::com::detail {

void BeginCancellableCall(Channel& channel) {
  Tabela& tabela = TheTabela();
  std::lock_guard lock(tabela.mutex);
  const auto it = tabela.threads.find(GetCurrentThreadId());
  if (it == tabela.threads.end()) return;
  it->second.canal = &channel;
  if (it->second.pedido) channel.AskCancel();
}

void EndCancellableCall() {
  Tabela& tabela = TheTabela();
  std::lock_guard lock(tabela.mutex);
  const auto it = tabela.threads.find(GetCurrentThreadId());
  if (it != tabela.threads.end()) it->second.canal = nullptr;
}

void BeginServedCall(int fd) {
  t_servida = {fd, false};
}

void EndServedCall() {
  t_servida = {};
}

}  // namespace qv::com::detail
