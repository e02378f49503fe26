// Creating the suite's data services, which may run on a machine that is
// still starting: retries while the server is unavailable, and an account of
// what happened in the event log (source "Corvena"), with the output of a
// ping to the server the registry names.
//
//   ComPtr<IQVLancamentos> servico;
//   HRESULT hr = CriaInstancia(CLSID_Lancamentos, nullptr, CLSCTX_ALL, IID_IQVLancamentos,
//                              servico.ReceiveVoid(), kCriaReportaEventos | kCriaRepete);
//
// Blocks the calling thread for the whole retry period: up to 500 attempts,
// 500 ms apart, about 250 seconds, and for the ping.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/com/class_table.h"
#include "platform/eventlog/eventlog.h"

inline constexpr uint32_t kCriaReportaEventos = 1;  // report to the event log
inline constexpr uint32_t kCriaRepete = 2;          // retry while the server is unavailable
inline constexpr int kCriaTentativas = 500;

// Creates one instance asking for one interface; *object is set only on
// success. Returns the result of the last creation.
HRESULT CriaInstancia(const CLSID& clsid, IUnknown* outer, DWORD context, const IID& iid,
                      void** object, uint32_t flags);

// The "RemoteServerName" of the class's AppID (HKEY_CLASSES_ROOT\CLSID\{...}
// "AppID", then HKEY_CLASSES_ROOT\AppID\{...}); empty when anything is missing.
std::string NomeServidorRemoto(const CLSID& clsid);

// Runs the system's ping on the name and hands back what it printed. An empty
// name gives "Falta informar o IP" and 0; a machine without ping gives a text
// that says so and HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND).
HRESULT PingServidor(const std::string& nome, std::string& saida);

// Writes one entry: event id = hr, category 0, strings the text and
// "\nHR: 0x%X (%s)\nCLSID: %s\nPrograma: %s\n".
void ReportaEvento(const CLSID& clsid, HRESULT hr, qv::eventlog::Kind kind,
                   const std::string& texto);

// The pause between attempts is 500 ms; tests shorten it here. The number of
// attempts and the messages do not change.
void DefineIntervaloTentativasParaTeste(std::chrono::milliseconds intervalo);
// The pause between attempts now (500 ms unless a test shortened it), for
// the other routines that retry an unavailable server the same way.
std::chrono::milliseconds IntervaloTentativas();
