#include "reliability/glb.h"

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#include <Eigen/Eigenvalues>

#include <csdp/declarations.h>

#include "reliability/guttman.h"

namespace alphacalc {

namespace {

// Below this ratio to the largest eigenvalue a negative eigenvalue is rounding, not a matrix that
// is not positive semidefinite.
constexpr double kNegligible = 1e-10;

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

template <typename T> T* Allocate(std::size_t count) {
  void* memory = std::calloc(count, sizeof(T));
  if (memory == nullptr) throw std::bad_alloc();
  return static_cast<T*>(memory);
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
  // Nothing from here to the release of the solver's storage allocates with operator new, which
  // could throw past it.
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
    std::free(v);
  for (double* v : {besty, rhs, dy, dy1, Fp, O})
    std::free(v);
  std::free(byblocks);
  for (sparseblock* p = fill.blocks; p != nullptr;) {
    sparseblock* next = p->next;
    std::free(p->entries);
    std::free(p->iindices);
    std::free(p->jindices);
    std::free(p);
    p = next;
  }
  return status;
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
    result.note = "行列が半正定値でないため、GLB は定義されません";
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

  // Block 1: diag(c) - C, block 2 (diagonal): -c_ii; constraint i puts 1 at (i, i) of block 1
  // and -1 at (i, i) of block 2; the objective sums y.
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
    const int item = varying[static_cast<std::size_t>(i - 1)];
    for (int j = 1; j <= p; ++j) {
      const double value = i == j ? 0.0 : -c(item, varying[static_cast<std::size_t>(j - 1)]) / scale;
      C.blocks[1].data.mat[ijtok(i, j, p)] = value;
    }
    C.blocks[2].data.vec[i] = -c(item, item) / scale;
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
  int status = 0;
  {
    const std::lock_guard<std::mutex> lock(SolverLock());
    initsoln(n, p, C, a, constraints, &X, &y, &Z);
    status = SolveQuietly(n, p, C, a, constraints, X, y, Z, &pobj, &dobj);
  }
  // 0: solved; 3: solved to reduced accuracy, which psych's glb.algebraic also accepts.
  if (status == 0 || status == 3) {
    double errors = 0;
    for (int i = 1; i <= p; ++i) {
      const int item = varying[static_cast<std::size_t>(i - 1)];
      const double d = std::max(c(item, item) - y[i] * scale, 0.0);
      result.errorVariances[static_cast<std::size_t>(item)] = d;
      errors += d;
    }
    const double glb = 1.0 - errors / *total;
    if (std::isfinite(glb)) result.glb = glb;
  }
  free_prob(n, p, C, a, constraints, X, y, Z);
  if (!result.glb) {
    result.errorVariances.clear();
    result.note = "半正定値計画 (CSDP) が解けなかったため、GLB は定義されません (戻り値 " +
                  std::to_string(status) + ")";
  }
  return result;
}

} // namespace alphacalc
