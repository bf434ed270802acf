// The files a run leaves in its output folder, and how they get there. Every
// step works in a private work folder inside the output folder; only a run
// that succeeded moves its files into place (each by a rename), and it then
// removes the files of an earlier run for the same base name that it did not
// make (a second run with --no-metrics leaves no .aft or -afm.tfm of the
// first). A run that fails or is stopped leaves the earlier files as they
// were. Either way the steps' console text goes to logs/ in the output
// folder.
#pragma once

#include <string>
#include <vector>

namespace kurvofont {

// The names of the run's logs (logs/NAME.log): the steps', and afm-check,
// which lists the lines left out of the AFM's working copy.
extern const std::vector<std::string> kLogNames;

// True for the names of the files a run for `base_name` may leave: the
// copies of its inputs (.afm, .cfg), the files of the steps (.chr, .ps, .mf,
// .tfm, .log, .NNNgf, .NNNpk, .aft) and BASE-afm.tfm.
bool is_run_file(const std::string& file_name, const std::string& base_name);

// The user's files that a run reads, and the AFM beside the font, which it
// must not replace even when another AFM is given. The run's copies of the
// AFM and the configuration (BASE.afm, BASE.cfg) may be these very files (a
// run in the font's own folder): they are then left as they are.
struct RunInputs {
    std::string font;
    std::string afm;
    std::string configuration;  // empty when the run makes its own
    std::string font_afm;       // the font's name with .afm
    std::string math;           // --math, empty without
};

// Throws RoadError when a file of the run in `output_folder` is one of the
// user's files above other than as its copy, or when a folder stands where
// a file of the run or logs/ would go.
void check_output_folder(const std::string& output_folder, const std::string& base_name, const RunInputs& inputs);

// A fresh folder inside the output folder (.kurvofont-BASE-XXXXXX), removed
// with everything in it when the object goes. The run holds a lock on it
// (flock on the folder) for as long as it lives; the kernel releases the
// lock when the process dies, also by SIGKILL, which leaves the folder.
class WorkFolder {
public:
    WorkFolder(const std::string& output_folder, const std::string& base_name);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    std::string log(const std::string& step) const { return path_ + "/logs/" + step + ".log"; }

private:
    std::string path_;
    int lock_ = -1;  // the folder, opened and locked
};

// Removes the work folders in `output_folder` whose run is dead: those whose
// lock nobody holds. The folder of a run that is still going is left alone.
// Returns the names of the folders removed.
std::vector<std::string> remove_dead_work_folders(const std::string& output_folder);

// Where the log of `step` ends up; the transcript of mf (BASE.log) of a
// failed run goes to logs/ as well.
std::string final_log_path(const std::string& output_folder, const std::string& step);

// Moves the logs of the run into logs/ of the output folder and removes the
// step logs there that the run did not write. With `keep_transcript` mf's
// BASE.log goes to logs/ too; otherwise an old logs/BASE.log is removed.
void move_logs(const WorkFolder& work, const std::string& output_folder, const std::string& base_name,
               bool keep_transcript);

// Moves the files of a run that succeeded into the output folder and removes
// the other run files of the base name there. Throws RoadError when a file
// cannot be moved.
void move_results(const WorkFolder& work, const std::string& output_folder, const std::string& base_name,
                  const RunInputs& inputs);

}  // namespace kurvofont
