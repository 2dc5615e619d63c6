// Linked against the core layer alone, this must fail: core may not call into view, even with
// the callee declared by hand.
namespace zunk {
struct Experiment;
class Window;
void UpdateReadouts(Experiment& e, Window& w);
void CallsUpwards(Experiment& e, Window& w) { UpdateReadouts(e, w); }
}  // namespace zunk
