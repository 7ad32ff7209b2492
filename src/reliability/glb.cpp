#include "reliability/glb.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <vector>

#include <dlfcn.h>
#include <sys/mman.h>

#include <Eigen/Eigenvalues>

#include <csdp/declarations.h>

#include "reliability/guttman.h"

// CSDP comes from its static archive with its calls of malloc, free and exit, and of the two
// functions it prints with, bound to these (the build renames them in CSDP's objects, and stops
// when CSDP calls any other function of the kind): its storage is the solver's to release, and
// neither a failed allocation nor any other failure inside CSDP ends the program or writes to
// standard output. Only the thread that holds the solver lock runs them.
extern "C" {
void* alphacalc_csdp_malloc(std::size_t size);
void alphacalc_csdp_free(void* data);
[[noreturn]] void alphacalc_csdp_exit(int status);
int alphacalc_csdp_puts(const char* text);
int alphacalc_csdp_printf_chk(int flag, const char* format, ...);
}

namespace alphacalc {

namespace {

// Below this ratio to the largest eigenvalue a negative eigenvalue is rounding, not a matrix that
// is not positive semidefinite.
constexpr double kNegligible = 1e-10;

// Every block of one solve, those CSDP allocates and those handed to it, sits behind a header that
// links it to the others, so that a solve cut short releases them all.
struct alignas(std::max_align_t) Block {
  Block* previous;
  Block* next;
};
Block g_blocks{&g_blocks, &g_blocks};

// Where a solve cut short goes on, and why it was: kNoStorage for an allocation that failed, or the
// status CSDP would have ended the program with.
constexpr int kNoStorage = -1;
std::jmp_buf g_escape;
bool g_contained = false;
int g_escapeStatus = 0;

[[noreturn]] void Escape(int status) {
  // CSDP runs only inside RunContained; anywhere else there is nowhere to go back to.
  if (!g_contained) std::abort();
  g_escapeStatus = status;
  std::longjmp(g_escape, 1);
}

void ReleaseBlocks() {
  for (Block* block = g_blocks.next; block != &g_blocks;) {
    Block* next = block->next;
    ::operator delete(block);
    block = next;
  }
  g_blocks.previous = g_blocks.next = &g_blocks;
}

// Runs solve(context) so that it always comes back: true when it ran to its end, false when it
// was cut short (g_escapeStatus says why). Between here and the jump back only C frames and
// trivially destructible C++ objects live on the stack.
bool RunContained(void (*solve)(void*) noexcept, void* context) {
  g_contained = true;
  if (setjmp(g_escape) != 0) {
    g_contained = false;
    return false;
  }
  solve(context);
  g_contained = false;
  return true;
}

// Count zeroed elements of T, from the solver's storage.
template <typename T> T* Allocate(std::size_t count) {
  if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) Escape(kNoStorage);
  void* memory = alphacalc_csdp_malloc(count * sizeof(T));
  std::memset(memory, 0, count * sizeof(T));
  return static_cast<T*>(memory);
}

// OpenBLAS maps one work buffer of 128 MiB (its BUFFER_SIZE on x86-64) at the first call that
// needs it and keeps it; a call that cannot map it tries again for ever. The solves run one at a
// time and nothing else of the program calls the BLAS, so that one buffer serves every call: it
// is mapped here, before the first solve, once the address space is seen to hold it. The margin
// is for what another thread might take in the moment between; the first solve of an analysis
// (the scale's own, in Lambdas) comes before the analysis starts threads of its own.
constexpr std::size_t kBlasBuffer = std::size_t{128} << 20;
constexpr std::size_t kBlasMargin = std::size_t{16} << 20;
bool g_blasBufferMapped = false;

void MapBlasBuffer() {
  if (g_blasBufferMapped) return;
  // Any other BLAS keeps no buffer of its own.
  if (dlsym(RTLD_DEFAULT, "openblas_get_config") != nullptr) {
    void* room =
        mmap(nullptr, kBlasBuffer + kBlasMargin, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (room == MAP_FAILED) throw std::bad_alloc();
    munmap(room, kBlasBuffer + kBlasMargin);
    // A rank-1 update of a 1 x 1 matrix (the BLAS) and its Cholesky factor (LAPACK) take the
    // buffer, as every call of either does, whichever of the two OpenBLAS is.
    using Syrk = void (*)(const char*, const char*, const int*, const int*, const double*, const double*,
                          const int*, const double*, double*, const int*, std::size_t, std::size_t);
    using Potrf = void (*)(const char*, const int*, double*, const int*, int*, std::size_t);
    const int one = 1;
    const double unit = 1.0, zero = 0.0;
    double a = 1.0;
    int info = 0;
    if (void* syrk = dlsym(RTLD_DEFAULT, "dsyrk_"))
      reinterpret_cast<Syrk>(syrk)("U", "N", &one, &one, &unit, &unit, &one, &zero, &a, &one, 1, 1);
    if (void* potrf = dlsym(RTLD_DEFAULT, "dpotrf_"))
      reinterpret_cast<Potrf>(potrf)("U", &one, &a, &one, &info, 1);
  }
  g_blasBufferMapped = true;
}

// CSDP's default parameters (those of its initparams without a parameter file, and of Rcsdp's
// csdp.control), given here so that no file of the working directory changes them.
paramstruc DefaultParameters() {
  paramstruc p{};
  p.axtol = 1.0e-8;
  p.atytol = 1.0e-8;
  p.objtol = 1.0e-8;
  p.pinftol = 1.0e8;
  p.dinftol = 1.0e8;
  p.maxiter = 100;
  p.minstepfrac = 0.90;
  p.maxstepfrac = 0.97;
  p.minstepp = 1.0e-8;
  p.minstepd = 1.0e-8;
  p.usexzgap = 1;
  p.tweakgap = 0;
  p.affine = 0;
  p.perturbobj = 1;
  p.fastmode = 0;
  return p;
}

// One entry on the diagonal of a block of constraint i.
sparseblock* DiagonalEntry(int constraint, int block, int size, int index, double value) {
  auto* entry = Allocate<sparseblock>(1);
  entry->numentries = 1;
  entry->entries = Allocate<double>(2);
  entry->iindices = Allocate<int>(2);
  entry->jindices = Allocate<int>(2);
  entry->entries[1] = value;
  entry->iindices[1] = index;
  entry->jindices[1] = index;
  entry->blocknum = block;
  entry->blocksize = size;
  entry->constraintnum = constraint;
  entry->issparse = 1;
  return entry;
}

// What CSDP's easy_sdp does around sdp(), with the print level and the parameters ours: the
// working storage, the links of the constraints' blocks by block, and the fill structure.
int SolveQuietly(int n, int k, blockmatrix C, double* a, constraintmatrix* constraints, blockmatrix X,
                 double* y, blockmatrix Z, double* pobj, double* dobj) {
  constexpr int printlevel = 0;
  blockmatrix work1, work2, work3, bestx, bestz, cholxinv, cholzinv, Zi, dZ, dX;
  alloc_mat(C, &work1);
  alloc_mat(C, &work2);
  alloc_mat(C, &work3);
  alloc_mat_packed(C, &bestx);
  alloc_mat_packed(C, &bestz);
  alloc_mat_packed(C, &cholxinv);
  alloc_mat_packed(C, &cholzinv);
  alloc_mat(C, &Zi);
  alloc_mat(C, &dZ);
  alloc_mat(C, &dX);
  const std::size_t vector = static_cast<std::size_t>(std::max(n, k)) + 1;
  double* vectors[9];
  for (double*& v : vectors)
    v = Allocate<double>(vector);
  double* besty = Allocate<double>(static_cast<std::size_t>(k) + 1);
  double* rhs = Allocate<double>(static_cast<std::size_t>(k) + 1);
  double* dy = Allocate<double>(static_cast<std::size_t>(k) + 1);
  double* dy1 = Allocate<double>(static_cast<std::size_t>(k) + 1);
  double* Fp = Allocate<double>(static_cast<std::size_t>(k) + 1);
  const int ldam = k % 2 == 0 ? k + 1 : k;
  double* O = Allocate<double>(static_cast<std::size_t>(ldam) * static_cast<std::size_t>(ldam));

  // Each block of a constraint links to the block of the same number in the next constraint that
  // has one.
  for (int i = 1; i <= k; ++i) {
    for (sparseblock* p = constraints[i].blocks; p != nullptr; p = p->next) {
      p->issparse = (p->numentries > 0.25 * p->blocksize && p->numentries > 15) ? 0 : 1;
      if (C.blocks[p->blocknum].blockcategory == DIAG) p->issparse = 1;
      p->nextbyblock = nullptr;
    }
  }
  for (int i = 1; i <= k; ++i) {
    for (sparseblock* p = constraints[i].blocks; p != nullptr; p = p->next) {
      if (p->nextbyblock != nullptr) continue;
      sparseblock* previous = p;
      for (int j = i + 1; j <= k; ++j) {
        for (sparseblock* q = constraints[j].blocks; q != nullptr; q = q->next) {
          if (q->blocknum == p->blocknum) {
            previous->nextbyblock = q;
            q->nextbyblock = nullptr;
            previous = q;
            break;
          }
        }
      }
    }
  }
  auto** byblocks = Allocate<sparseblock*>(static_cast<std::size_t>(C.nblocks) + 1);
  for (int i = 1; i <= k; ++i) {
    for (sparseblock* p = constraints[i].blocks; p != nullptr; p = p->next) {
      if (byblocks[p->blocknum] == nullptr) byblocks[p->blocknum] = p;
    }
  }
  constraintmatrix fill{};
  makefill(k, C, constraints, &fill, work1, printlevel);
  sort_entries(k, C, constraints);

  const int status = sdp(n, k, C, a, 0.0, constraints, byblocks, fill, X, y, Z, cholxinv, cholzinv, pobj,
                         dobj, work1, work2, work3, vectors[0], vectors[1], vectors[2], vectors[3],
                         vectors[4], vectors[5], vectors[6], vectors[7], vectors[8], bestx, besty, bestz, Zi,
                         O, rhs, dZ, dX, dy, dy1, Fp, printlevel, DefaultParameters());

  for (blockmatrix m : {work1, work2, work3, Zi, dZ, dX})
    free_mat(m);
  for (blockmatrix m : {bestx, bestz, cholxinv, cholzinv})
    free_mat_packed(m);
  for (double* v : vectors)
    alphacalc_csdp_free(v);
  for (double* v : {besty, rhs, dy, dy1, Fp, O})
    alphacalc_csdp_free(v);
  alphacalc_csdp_free(byblocks);
  for (sparseblock* p = fill.blocks; p != nullptr;) {
    sparseblock* next = p->next;
    alphacalc_csdp_free(p->entries);
    alphacalc_csdp_free(p->iindices);
    alphacalc_csdp_free(p->jindices);
    alphacalc_csdp_free(p);
    p = next;
  }
  return status;
}

// One program of the greatest lower bound, from the items that vary (scaled), to the communalities
// it leaves in communalities[1..p].
struct Program {
  const Eigen::MatrixXd* c;
  const int* varying;
  int p;
  double scale;
  double* communalities;
  int status;
};

// Block 1: diag(c) - C, block 2 (diagonal): -c_ii; constraint i puts 1 at (i, i) of block 1 and -1
// at (i, i) of block 2; the objective sums y.
void Solve(void* context) noexcept {
  Program& program = *static_cast<Program*>(context);
  const Eigen::MatrixXd& c = *program.c;
  const int p = program.p;
  blockmatrix C{};
  C.nblocks = 2;
  C.blocks = Allocate<blockrec>(3);
  C.blocks[1].blockcategory = MATRIX;
  C.blocks[1].blocksize = p;
  C.blocks[1].data.mat = Allocate<double>(static_cast<std::size_t>(p) * static_cast<std::size_t>(p));
  C.blocks[2].blockcategory = DIAG;
  C.blocks[2].blocksize = p;
  C.blocks[2].data.vec = Allocate<double>(static_cast<std::size_t>(p) + 1);
  for (int i = 1; i <= p; ++i) {
    const int item = program.varying[i - 1];
    for (int j = 1; j <= p; ++j) {
      const double value = i == j ? 0.0 : -c(item, program.varying[j - 1]) / program.scale;
      C.blocks[1].data.mat[ijtok(i, j, p)] = value;
    }
    C.blocks[2].data.vec[i] = -c(item, item) / program.scale;
  }
  double* a = Allocate<double>(static_cast<std::size_t>(p) + 1);
  auto* constraints = Allocate<constraintmatrix>(static_cast<std::size_t>(p) + 1);
  for (int i = 1; i <= p; ++i) {
    a[i] = 1.0;
    sparseblock* first = DiagonalEntry(i, 1, p, i, 1.0);
    first->next = DiagonalEntry(i, 2, p, i, -1.0);
    constraints[i].blocks = first;
  }

  const int n = 2 * p;
  blockmatrix X{};
  blockmatrix Z{};
  double* y = nullptr;
  double pobj = 0;
  double dobj = 0;
  initsoln(n, p, C, a, constraints, &X, &y, &Z);
  program.status = SolveQuietly(n, p, C, a, constraints, X, y, Z, &pobj, &dobj);
  for (int i = 1; i <= p; ++i)
    program.communalities[i] = y[i];
  free_prob(n, p, C, a, constraints, X, y, Z);
}

std::mutex& SolverLock() {
  static std::mutex lock;
  return lock;
}

} // namespace

GlbResult GreatestLowerBound(const Eigen::MatrixXd& c) {
  GlbResult result;
  const int k = static_cast<int>(c.rows());
  const std::optional<double> total = PositiveTotal(c);
  if (k < 2 || !total) return result;

  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(c, Eigen::EigenvaluesOnly);
  const Eigen::VectorXd& values = eigen.eigenvalues();
  if (eigen.info() != Eigen::Success || values(0) < -kNegligible * std::fabs(values(k - 1))) {
    result.note = Note{NoteCode::GlbNotSemidefinite};
    return result;
  }

  // An item without variance has no error variance to give (its row is zero in a semidefinite
  // matrix) and stays out of the program. The rest is scaled to a mean variance of 1.
  std::vector<int> varying;
  for (int i = 0; i < k; ++i) {
    if (c(i, i) > 0) varying.push_back(i);
  }
  const int p = static_cast<int>(varying.size());
  result.errorVariances.assign(static_cast<std::size_t>(k), 0.0);
  if (p == 0) return result;
  double scale = 0;
  for (int i : varying)
    scale += c(i, i);
  scale /= p;

  std::vector<double> communalities(static_cast<std::size_t>(p) + 1);
  Program program{&c, varying.data(), p, scale, communalities.data(), 0};
  bool completed = false;
  int escapeStatus = 0;
  {
    const std::lock_guard<std::mutex> lock(SolverLock());
    MapBlasBuffer();
    completed = RunContained(Solve, &program);
    escapeStatus = g_escapeStatus;
    ReleaseBlocks();
  }
  if (!completed && escapeStatus == kNoStorage) throw std::bad_alloc();
  // CSDP's own exit status when it gave up otherwise (206: a program it takes for malformed).
  const int status = completed ? program.status : escapeStatus;
  // 0: solved; 3: solved to reduced accuracy, which psych's glb.algebraic also accepts.
  if (status == 0 || status == 3) {
    double errors = 0;
    for (int i = 1; i <= p; ++i) {
      const int item = varying[static_cast<std::size_t>(i - 1)];
      const double d = std::max(c(item, item) - communalities[static_cast<std::size_t>(i)] * scale, 0.0);
      result.errorVariances[static_cast<std::size_t>(item)] = d;
      errors += d;
    }
    const double glb = 1.0 - errors / *total;
    if (std::isfinite(glb)) result.glb = glb;
  }
  if (!result.glb) {
    result.errorVariances.clear();
    result.note = Note{NoteCode::GlbNotSolved, false, {std::to_string(status)}};
  }
  return result;
}

} // namespace alphacalc

void* alphacalc_csdp_malloc(std::size_t size) {
  using alphacalc::Block;
  if (size > std::numeric_limits<std::size_t>::max() - sizeof(Block))
    alphacalc::Escape(alphacalc::kNoStorage);
  // operator new, so that what replaces it (a test's failing allocation) holds for CSDP as well.
  auto* block = static_cast<Block*>(::operator new(sizeof(Block) + size, std::nothrow));
  if (block == nullptr) alphacalc::Escape(alphacalc::kNoStorage);
  block->previous = alphacalc::g_blocks.previous;
  block->next = &alphacalc::g_blocks;
  block->previous->next = block;
  alphacalc::g_blocks.previous = block;
  return block + 1;
}

void alphacalc_csdp_free(void* data) {
  if (data == nullptr) return;
  auto* block = static_cast<alphacalc::Block*>(data) - 1;
  block->previous->next = block->next;
  block->next->previous = block->previous;
  ::operator delete(block);
}

void alphacalc_csdp_exit(int status) {
  alphacalc::Escape(status);
}

int alphacalc_csdp_puts(const char*) {
  return 0;
}

int alphacalc_csdp_printf_chk(int, const char*, ...) {
  return 0;
}
