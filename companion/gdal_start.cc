#include "companion/gdal_start.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal.h>

#include <map>
#include <mutex>
#include <thread>

#include "companion/checked_reading.h"
#include "companion/gdal_data.h"

namespace companion {

namespace {

// The last failure and the last message of PROJ.
struct Messages {
  std::string Last;
  std::string Proj;
};

// Those of each thread, and the latest of any thread, for the failures that GDAL raises on its
// own worker threads on behalf of a thread of ours; all under `lock`. Kept by thread rather
// than in a thread_local: on Windows the threads that GDAL starts itself end without running
// the destructors of such objects safely.
std::mutex lock;
std::map<std::thread::id, Messages> own_messages;
Messages any_messages;

// Keeps failures and PROJ's messages, which come as warnings when its database is missing;
// other warnings and debug messages are dropped.
void KeepMessage(CPLErr level, CPLErrorNum, const char* message) {
  std::string text = WithoutCheckedNames(message ? message : "");
  const bool proj = text.starts_with("PROJ: ");
  const bool failure = level == CE_Failure || level == CE_Fatal;
  if (!proj && !failure) return;
  std::lock_guard<std::mutex> hold(lock);
  Messages& own = own_messages[std::this_thread::get_id()];
  if (proj) own.Proj = text.substr(6);
  if (failure) own.Last = text;
  if (proj) any_messages.Proj = text.substr(6);
  if (failure) any_messages.Last = text;
}

}  // namespace

void StartGdal() {
  static std::once_flag started;
  std::call_once(started, [] {
    // No .aux.xml beside an input, however GDAL is set up on this machine.
    CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
    CPLSetErrorHandler(KeepMessage);
    FindGdalData();
    GDALAllRegister();
    InstallCheckedReading();
  });
}

void ClearGdalMessage() {
  CPLErrorReset();
  std::lock_guard<std::mutex> hold(lock);
  own_messages.erase(std::this_thread::get_id());
  any_messages = {};
}

std::string GdalMessage() {
  std::lock_guard<std::mutex> hold(lock);
  const Messages& own = own_messages[std::this_thread::get_id()];
  return own.Last.empty() ? any_messages.Last : own.Last;
}

std::string GdalReason() {
  std::string message = GdalMessage();
  return message.empty() ? "GDAL gives no reason" : message;
}

std::string ProjProblem() {
  if (std::string missing = MissingProjDatabase(); !missing.empty()) return missing;
  std::string message;
  {
    std::lock_guard<std::mutex> hold(lock);
    const Messages& own = own_messages[std::this_thread::get_id()];
    message = own.Proj.empty() ? own.Last : own.Proj;
    if (message.empty())
      message = any_messages.Proj.empty() ? any_messages.Last : any_messages.Proj;
  }
  return "PROJ fails" + (message.empty() ? std::string() : ": " + message);
}

}  // namespace companion
