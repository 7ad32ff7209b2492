#!/usr/bin/env Rscript
# Writes the fixtures of the models behind omega (tests/reliability/fixtures/model_*.json) from
# lavaan 0.6, psych 2.2.9 with GPArotation, semTools 0.5 and jsonlite (Debian's r-cran-*). CI never
# runs this; the tests read what it wrote. Run from anywhere:
#   Rscript tests/reliability/reference/model_fixtures.R
#
# Fit of the one-factor model ("fit" of each case): cfa(f =~ items, std.lv = TRUE) on the
# covariance matrix with denominator N (sample.cov.rescale = FALSE), normal-theory ML, run to
# convergence with lavaan's Gauss-Newton optimiser as omega_fixtures.R does (checked against the
# default nlminb fit, which stops up to 1e-4 short of it on the 25 bfi items), then
#   fitMeasures(fit, c("chisq", "df", "pvalue", "cfi", "tli", "rmsea", "rmsea.ci.lower",
#                      "rmsea.ci.upper", "rmsea.pvalue", "srmr"))
#   largest_residuals   the three largest off-diagonal lavResiduals(fit)$cov (type "cor.bentler":
#                       observed minus implied, both scaled by the observed standard deviations)
#                       by absolute value, with their items (1-based, row < column)
# lavaan finds the bounds of the RMSEA interval with uniroot's default tolerance (about 1e-4 on the
# non-centrality); rmsea_ci_exact holds the same roots found to 1e-14 by uniroot, and the script
# checks that lavaan's bounds lie within 1e-6 of them.
#
# Exploratory omega hierarchical ("schmid_leiman"): psych's omega(R, nfactors = g, fm = "minres",
# rotate = "oblimin") on the correlation matrix R of the complete rows. psych's minres stops where
# optim's L-BFGS-B stops by default (factr 1e7), which leaves the loadings up to about 1e-5 short of
# the optimum; the fixture holds the same omega() with optim told to go on (factr = 1, maxit
# 100000, set by trace() inside psych's namespace), and the script checks that psych's default
# run agrees with it within 1e-4 (omega_default holds psych's default figures). Recorded:
# omega_h, omega.tot, ECV, the Schmid-Leiman loadings (schmid$sl: g, F1*..Fg*, h2, u2), the
# flipping key, omega.group (total, general, group for g and each group factor), and the stages
# on the way: the varimax-rotated minres loadings (schmid$orthog), the oblimin loadings and factor
# correlations (schmid$oblique, schmid$phi) and the loadings of the factors on g
# (schmid$gloading).
suppressPackageStartupMessages({
  library(lavaan)
  library(psych)
  library(GPArotation)
  library(semTools)
  library(jsonlite)
})

script <- sub("^--file=", "", grep("^--file=", commandArgs(FALSE), value = TRUE))
out_dir <- normalizePath(file.path(dirname(script), "..", "fixtures"), mustWork = FALSE)
dir.create(out_dir, showWarnings = FALSE, recursive = TRUE)

write_json_file <- function(record, name) {
  write(toJSON(record, auto_unbox = TRUE, digits = NA, na = "null", pretty = TRUE),
        file.path(out_dir, paste0("model_", name, ".json")))
}

measures <- c("chisq", "df", "pvalue", "cfi", "tli", "rmsea", "rmsea.ci.lower", "rmsea.ci.upper",
              "rmsea.pvalue", "srmr")

one_factor <- function(items) paste0("f =~ ", paste(items, collapse = " + "))

lavaan_fit <- function(syntax, S, N, ...) {
  cfa(syntax, sample.cov = S, sample.nobs = N, std.lv = TRUE, sample.cov.rescale = FALSE, ...)
}

converged <- function(syntax, S, N) {
  fit <- lavaan_fit(syntax, S, N, optim.method = "GN", optim.gn.tol.x = 1e-13,
                    optim.gn.iter.max = 1000)
  stopifnot(lavInspect(fit, "converged"), max(abs(lavInspect(fit, "optim.gradient"))) < 1e-9)
  default <- lavaan_fit(syntax, S, N)
  stopifnot(max(abs(coef(fit) - coef(default))) < 1e-4)
  fit
}

exact_rmsea_ci <- function(X2, df, N) {
  if (df < 1) return(c(0, 0))
  f <- function(lambda, p) pchisq(X2, df = df, ncp = lambda) - p
  lower <- if (f(0, 0.95) < 0) 0 else
    sqrt(uniroot(f, c(0, X2), p = 0.95, tol = 1e-14)$root / (N * df))
  top <- max(N, 4 * X2)
  upper <- if (f(top, 0.05) > 0 || f(0, 0.05) < 0) 0 else
    sqrt(uniroot(f, c(0, top), p = 0.05, tol = 1e-14)$root / (N * df))
  c(lower, upper)
}

fit_record <- function(fit, N) {
  m <- fitMeasures(fit, measures)
  res <- lavResiduals(fit)$cov
  k <- nrow(res)
  pairs <- which(upper.tri(res), arr.ind = TRUE)
  values <- res[pairs]
  top <- order(-abs(values))[seq_len(min(3, length(values)))]
  exact <- exact_rmsea_ci(m[["chisq"]], m[["df"]], N)
  stopifnot(max(abs(exact - c(m[["rmsea.ci.lower"]], m[["rmsea.ci.upper"]]))) < 1e-6)
  list(chisq = m[["chisq"]], df = m[["df"]], pvalue = m[["pvalue"]], cfi = m[["cfi"]],
       tli = m[["tli"]], rmsea = m[["rmsea"]],
       rmsea_ci = c(m[["rmsea.ci.lower"]], m[["rmsea.ci.upper"]]), rmsea_ci_exact = exact,
       rmsea_pvalue = m[["rmsea.pvalue"]], srmr = m[["srmr"]],
       largest_residuals = lapply(top, function(i) {
         list(items = unname(sort(pairs[i, ])), residual = values[i])
       }))
}

# psych's omega with optim told to go on (see the top).
tight_omega <- function(R, g) {
  trace("optim", tracer = quote(control <- c(
    control[setdiff(names(control), c("factr", "pgtol", "maxit"))],
    list(factr = 1, pgtol = 0, maxit = 100000))), where = asNamespace("psych"), print = FALSE)
  on.exit(untrace("optim", where = asNamespace("psych")))
  omega(R, nfactors = g, fm = "minres", rotate = "oblimin", plot = FALSE)
}

omega_record <- function(R, g) {
  om <- suppressMessages(tight_omega(R, g))
  default <- suppressMessages(omega(R, nfactors = g, fm = "minres", rotate = "oblimin", plot = FALSE))
  stopifnot(abs(om$omega_h - default$omega_h) < 1e-4, abs(om$omega.tot - default$omega.tot) < 1e-4,
            max(abs(om$schmid$sl - default$schmid$sl)) < 1e-4)
  sl <- unclass(om$schmid$sl)
  group <- om$omega.group
  list(factors = g, omega_h = unname(om$omega_h), omega_total = unname(om$omega.tot),
       ecv = unname(om$ECV), key = unname(om$key),
       general_loadings = unname(sl[, 1]), group_loadings = unname(sl[, 2:(g + 1)]),
       h2 = unname(sl[, "h2"]), u2 = unname(sl[, "u2"]),
       group_omega = list(total = unname(group$total), general = unname(group$general),
                          group = unname(group$group)),
       varimax_loadings = unname(unclass(om$schmid$orthog)),
       oblimin_loadings = unname(unclass(om$schmid$oblique)),
       oblimin_phi = unname(om$schmid$phi), factor_g_loadings = unname(c(om$schmid$gloading)),
       omega_default = list(omega_h = unname(default$omega_h),
                            omega_total = unname(default$omega.tot), ecv = unname(default$ECV)))
}

# A case: the data's complete rows, the covariance matrix with denominator N, the one-factor fit
# and, when asked, psych's omega with g factors.
write_case <- function(name, description, x, factors = integer(0), fit = TRUE) {
  x <- as.data.frame(x)[complete.cases(x), , drop = FALSE]
  items <- colnames(x)
  N <- nrow(x)
  S <- cov(x) * (N - 1) / N
  record <- list(case = name, description = description, items = items, observations = N,
                 covariance = unname(S))
  if (fit) record$fit <- fit_record(converged(one_factor(items), S, N), N)
  R <- cor(x)
  record$schmid_leiman <- lapply(factors, function(g) omega_record(R, g))
  write_json_file(record, name)
}

keyed <- function(keys) {
  items <- sub("^-", "", keys)
  x <- bfi[, items]
  x <- x[complete.cases(x), ]
  top <- max(x) + min(x)
  for (v in items[grepl("^-", keys)]) x[[v]] <- top - x[[v]]
  x
}

data(bfi)
data(HolzingerSwineford1939)
for (key in names(bfi.keys)) {
  write_case(paste0("bfi_", key), paste0("bfi ", key, " keyed as psych's bfi.keys, complete rows"),
             keyed(bfi.keys[[key]]))
}
write_case("bfi_25", "bfi's 25 items as they are (omega flips the reverse-keyed), complete rows",
           bfi[, 1:25], factors = c(5, 3))
write_case("holzinger_swineford", "HolzingerSwineford1939 x1-x9 (three scales of three)",
           HolzingerSwineford1939[, paste0("x", 1:9)], factors = 3)
write_case("bfi_two_items", "bfi A2 A3, complete rows: the one-factor model has df = -1",
           bfi[, c("A2", "A3")], fit = FALSE)
write_case("bfi_three_items", "bfi A2 A3 A4, complete rows: just identified, df = 0",
           bfi[, c("A2", "A3", "A4")])

# A covariance matrix the one-factor model reproduces exactly (chisq 0 with df 2).
l <- c(0.8, 0.7, 0.6, 0.5)
sds <- c(1.5, 1, 0.8, 2)
S <- diag(sds) %*% (l %*% t(l) + diag(1 - l^2)) %*% diag(sds)
items <- paste0("V", 1:4)
dimnames(S) <- list(items, items)
write_json_file(list(case = "exact", description = "sigma = lambda lambda' + psi exactly, N = 500",
                     items = items, observations = 500, covariance = unname(S),
                     fit = fit_record(converged(one_factor(items), S, 500), 500),
                     schmid_leiman = list()), "exact")
