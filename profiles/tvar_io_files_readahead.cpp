// Data files of one multiple selection read ahead on worker threads.
//
// A reader fills the record it is given and leaves some of its fields as the
// slot held them, so a file read ahead is read into a copy of the slot it is
// expected to go to: the slot that follows the table's end when every file
// before it was admitted. When the file's turn comes the slot it really goes
// to is compared with that copy; only when the two are the same, bit for bit,
// is the record read ahead taken, otherwise the file is read again into the
// slot itself on the main thread. Every slot is read and written by the main
// thread only; the workers see their own copies.

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>

#include "patterns/diffraction_patterns_mod.h"
#include "profiles/tvar_io_files_internal.h"
#include "state/tvar_param_global.h"
#include "utilities/string_utilities.h"

namespace tvar_io_files::detail {

using tvar_param_global::ProfileBas;
using tvar_param_global::typebas;
namespace dp = diffraction_patterns_mod;

namespace {

int thread_setting = 0;

// The files read ahead of the one whose turn it is: at most so many, and
// beyond the workers' own, no more bytes of files than this.
constexpr std::size_t max_ahead = 64;
constexpr std::uintmax_t max_ahead_bytes = std::uintmax_t{512} << 20;

template <class T>
bool same_bits(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

bool same_record(const typebas& a, const typebas& b) {
  return a.title == b.title && a.radiation_kind == b.radiation_kind && a.scat_var == b.scat_var &&
         a.instrument_text == b.instrument_text && a.file_name == b.file_name &&
         same_bits(a.xmin, b.xmin) && same_bits(a.xmax, b.xmax) && same_bits(a.ymin, b.ymin) &&
         same_bits(a.ymax, b.ymax) && same_bits(a.monitor, b.monitor) &&
         same_bits(a.step, b.step) && same_bits(a.sample_temp, b.sample_temp) &&
         same_bits(a.setpoint_temp, b.setpoint_temp) && a.npts == b.npts &&
         a.constant_step == b.constant_step && a.plot_y == b.plot_y &&
         a.plot_ycalc == b.plot_ycalc && a.plot_bgr == b.plot_bgr && a.plot_sigma == b.plot_sigma &&
         a.has_x == b.has_x && a.has_y == b.has_y && a.has_ycalc == b.has_ycalc &&
         a.has_bgr == b.has_bgr && a.has_sigma == b.has_sigma && a.has_istat == b.has_istat &&
         same_bits(a.xconv[0], b.xconv[0]) && same_bits(a.xconv[1], b.xconv[1]) &&
         same_bits(a.xconv[2], b.xconv[2]) && same_bits(a.x, b.x) && same_bits(a.y, b.y) &&
         same_bits(a.sigma, b.sigma) && same_bits(a.istat, b.istat) &&
         same_bits(a.ycalc, b.ycalc) && same_bits(a.bgr, b.bgr);
}

void set_reader_threads(int n) { thread_setting = n < 0 ? 0 : n; }

int reader_threads(std::size_t files) {
  int n = thread_setting;
  if (n == 0) n = std::min(8, string_utilities::usable_processors());
  return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(n), files));
}

struct ReadAhead::Job {
  std::string path;
  std::uintmax_t bytes = 0;
  typebas input;   // the slot as it is expected to be
  typebas result;  // the record read
  bool err = false;
  std::string mess, notice;
  std::exception_ptr failure;
  bool done = false;
};

struct ReadAhead::State {
  std::mutex m;
  std::condition_variable work, finished;
  std::vector<Job> jobs;
  std::string keyword;
  std::size_t prepared = 0;  // jobs whose input is set
  std::size_t next = 0;      // the next job for a worker
  bool stop = false;
  std::vector<std::thread> workers;
};

ReadAhead::ReadAhead(const std::vector<std::string>& paths, const std::string& keyword,
                     int first_slot, int threads)
    : first_slot_(first_slot), s_(std::make_unique<State>()) {
  s_->keyword = keyword;
  // Files beyond the table are never read: the table is full before them.
  const std::size_t room =
      first_slot > tvar_param_global::MaxProfiles
          ? 0
          : static_cast<std::size_t>(tvar_param_global::MaxProfiles - first_slot + 1);
  s_->jobs.resize(std::min(paths.size(), room));
  for (std::size_t k = 0; k < s_->jobs.size(); ++k) {
    s_->jobs[k].path = paths[k];
    std::error_code ec;
    const auto n = std::filesystem::file_size(s_->jobs[k].path, ec);
    s_->jobs[k].bytes = ec ? 0 : n;
  }
  threads_ = std::max(1, threads);
  prepare(0);
  for (int t = 0; t < threads_; ++t) s_->workers.emplace_back([this] { work(); });
}

ReadAhead::~ReadAhead() {
  {
    std::lock_guard lock(s_->m);
    s_->stop = true;
  }
  s_->work.notify_all();
  for (std::thread& t : s_->workers) t.join();
}

void ReadAhead::prepare(std::size_t turn) {
  std::size_t k;
  {
    std::lock_guard lock(s_->m);
    k = s_->prepared;
  }
  std::uintmax_t bytes = 0;
  for (std::size_t j = turn; j < k; ++j) bytes += s_->jobs[j].bytes;
  const std::size_t end = std::min(s_->jobs.size(), turn + max_ahead);
  const std::size_t from = k;
  for (; k < end; ++k) {
    if (k >= turn + static_cast<std::size_t>(threads_) && bytes >= max_ahead_bytes) break;
    // Written before the job is handed out, read by the worker after.
    s_->jobs[k].input = ProfileBas[static_cast<std::size_t>(first_slot_) + k];
    bytes += s_->jobs[k].bytes;
  }
  if (k == from) return;
  {
    std::lock_guard lock(s_->m);
    s_->prepared = k;
  }
  s_->work.notify_all();
}

void ReadAhead::work() {
  for (;;) {
    Job* job;
    {
      std::unique_lock lock(s_->m);
      s_->work.wait(lock, [&] { return s_->stop || s_->next < s_->prepared; });
      if (s_->stop) return;
      job = &s_->jobs[s_->next++];
    }
    try {
      job->result = job->input;
      if (const std::string why = not_readable(job->path); why.empty()) {
        dp::read_pattern_one(job->path, job->result, s_->keyword);
        job->err = dp::err_diffpatt;
        job->mess = dp::err_diffpatt_mess;
        job->notice = dp::notice_diffpatt_mess;
      } else {
        // Never opened by a reader: a pipe would keep the worker waiting for
        // ever. The file is refused in its turn.
        job->err = true;
        job->mess = not_openable_message(job->path, why);
      }
    } catch (...) {
      job->failure = std::current_exception();
    }
    {
      std::lock_guard lock(s_->m);
      job->done = true;
    }
    s_->finished.notify_all();
  }
}

bool ReadAhead::read_into(std::size_t k, typebas& slot) {
  if (k >= s_->jobs.size()) return false;
  const std::string keyword = s_->keyword;
  prepare(k);
  Job& job = s_->jobs[k];
  {
    std::unique_lock lock(s_->m);
    s_->finished.wait(lock, [&] { return job.done; });
  }
  if (job.failure) std::rethrow_exception(job.failure);
  if (same_record(slot, job.input)) {
    std::swap(slot, job.result);
    dp::err_diffpatt = job.err;
    dp::err_diffpatt_mess = job.mess;
    dp::notice_diffpatt_mess = job.notice;
  } else {
    dp::read_pattern_one(job.path, slot, keyword);
  }
  job.input = typebas();
  job.result = typebas();
  prepare(k + 1);
  return true;
}

}  // namespace tvar_io_files::detail
