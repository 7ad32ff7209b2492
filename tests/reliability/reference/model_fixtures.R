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
#
# Confirmatory omega hierarchical over defined scales ("bifactor", "higher_order"), lavaan fitted
# to the same covariance matrix as above (std.lv = TRUE, run to convergence the same way):
#   bifactor      g =~ every item, one factor per scale, orthogonal = TRUE; compRelSEM(fit,
#                 return.total = TRUE): omega_h (g), each scale's omega_h (its factor), total;
#                 ECV from the standardized loadings (std.all): sum g^2 / (sum g^2 + sum group^2)
#   higher_order  one factor per scale, g =~ the scale factors; compRelSEM(fit, return.total =
#                 TRUE) for each scale's omega and the total, compRelSEM(fit, higher = "g") for
#                 omega of the total due to g
# with the fit of each model as above. Each factor's loadings are turned to a non-negative sum
# (lavaan's sign is arbitrary; the omegas do not depend on it). A Heywood case (a residual variance
# below zero in lavaan's free fit, heywood true) is refitted as omega_fixtures.R does: lavaan's
# bounds = "pos.var" finds which variances rest at zero, and the model with those fixed at 0 is
# run to convergence; its estimates and figures are the fixture's.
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

converged <- function(syntax, S, N, ...) {
  fit <- lavaan_fit(syntax, S, N, optim.method = "GN", optim.gn.tol.x = 1e-13,
                    optim.gn.iter.max = 1000, ...)
  stopifnot(lavInspect(fit, "converged"), max(abs(lavInspect(fit, "optim.gradient"))) < 1e-9)
  default <- suppressWarnings(lavaan_fit(syntax, S, N, ...))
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

# The model of syntax run to convergence; where lavaan's free fit has a residual variance below
# zero, the fit with those found at zero by bounds = "pos.var" fixed there.
proper_or_bounded <- function(syntax, S, N, ...) {
  free <- suppressWarnings(lavaan_fit(syntax, S, N, ...))
  theta <- diag(lavInspect(free, "est")$theta)
  if (all(theta >= 0)) return(list(fit = converged(syntax, S, N, ...), heywood = FALSE))
  bounded <- suppressWarnings(lavaan_fit(syntax, S, N, bounds = "pos.var", ...))
  at_zero <- names(which(diag(lavInspect(bounded, "est")$theta) < 1e-8))
  stopifnot(length(at_zero) > 0)
  fixed <- paste(c(syntax, paste0(at_zero, " ~~ 0*", at_zero)), collapse = "\n")
  list(fit = converged(fixed, S, N, ...), heywood = TRUE, at_zero = at_zero,
       free_residual_variances = unname(theta))
}

turned <- function(lambda) {
  lambda %*% diag(ifelse(colSums(lambda) < 0, -1, 1), ncol(lambda))
}

bifactor_record <- function(scales, S, N) {
  items <- unlist(scales, use.names = FALSE)
  syntax <- c(paste0("g =~ ", paste(items, collapse = " + ")),
              sapply(names(scales), function(s) paste0(s, " =~ ", paste(scales[[s]], collapse = " + "))))
  m <- proper_or_bounded(paste(syntax, collapse = "\n"), S, N, orthogonal = TRUE)
  fit <- m$fit
  lambda <- turned(lavInspect(fit, "est")$lambda[items, c("g", names(scales))])
  std <- lavInspect(fit, "std")$lambda[items, c("g", names(scales))]
  rel <- compRelSEM(fit, return.total = TRUE)
  c(list(heywood = m$heywood, at_zero = if (m$heywood) I(m$at_zero) else list(), lavaan_free_residual_variances = m$free_residual_variances,
         general_loadings = unname(lambda[, 1]),
         group_loadings = unname(rowSums(lambda[, -1, drop = FALSE])),
         residual_variances = unname(diag(lavInspect(fit, "est")$theta)[items]),
         omega_h = unname(rel[["g"]]), subscale_omega_h = unname(rel[names(scales)]),
         omega_total = unname(rel[["total"]]),
         ecv = sum(std[, 1]^2) / sum(std^2)),
    list(fit = fit_record(fit, N)))
}

higher_order_record <- function(scales, S, N) {
  items <- unlist(scales, use.names = FALSE)
  syntax <- c(sapply(names(scales), function(s) paste0(s, " =~ ", paste(scales[[s]], collapse = " + "))),
              paste0("g =~ ", paste(names(scales), collapse = " + ")))
  m <- proper_or_bounded(paste(syntax, collapse = "\n"), S, N)
  fit <- m$fit
  est <- lavInspect(fit, "est")
  lambda <- est$lambda[items, names(scales)]
  gamma <- est$beta[names(scales), "g"]
  # A scale factor turned with its loadings turns its loading on g; g turned to a positive sum.
  signs <- ifelse(colSums(lambda) < 0, -1, 1)
  gamma <- gamma * signs
  if (sum(gamma) < 0) gamma <- -gamma
  rel <- compRelSEM(fit, return.total = TRUE)
  list(heywood = m$heywood, at_zero = if (m$heywood) I(m$at_zero) else list(),
       loadings = unname(rowSums(turned(lambda))), factor_loadings = unname(gamma),
       residual_variances = unname(diag(est$theta)[items]),
       scale_omega = unname(rel[names(scales)]), omega_total = unname(rel[["total"]]),
       omega_higher = unname(compRelSEM(fit, higher = "g")[["g"]]),
       fit = fit_record(fit, N))
}

# A case: the data's complete rows, the covariance matrix with denominator N, the one-factor fit
# and, when asked, psych's omega with g factors.
write_case <- function(name, description, x, factors = integer(0), fit = TRUE, scales = NULL) {
  x <- as.data.frame(x)[complete.cases(x), , drop = FALSE]
  items <- colnames(x)
  N <- nrow(x)
  S <- cov(x) * (N - 1) / N
  record <- list(case = name, description = description, items = items, observations = N,
                 covariance = unname(S))
  if (fit) record$fit <- fit_record(converged(one_factor(items), S, N), N)
  R <- cor(x)
  record$schmid_leiman <- lapply(factors, function(g) omega_record(R, g))
  if (!is.null(scales)) {
    dimnames(S) <- list(items, items)
    record$scale_of_item <- rep(seq_along(scales), lengths(scales))[match(items, unlist(scales))]
    record$bifactor <- bifactor_record(scales, S, N)
    record$higher_order <- higher_order_record(scales, S, N)
  }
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
write_case("holzinger_swineford", paste(
  "HolzingerSwineford1939 x1-x9, three scales of three; lavaan's free bifactor fit gives x1 a",
  "negative residual variance (a Heywood case)"),
  HolzingerSwineford1939[, paste0("x", 1:9)], factors = c(3, 2),
  scales = list(visual = c("x1", "x2", "x3"), textual = c("x4", "x5", "x6"), speed = c("x7", "x8", "x9")))
five <- c("agree", "conscientious", "extraversion", "neuroticism", "openness")
write_case("bfi_keyed_scales", "bfi's five scales keyed as psych's bfi.keys, complete rows",
           keyed(unlist(bfi.keys[five], use.names = FALSE)),
           scales = lapply(bfi.keys[five], function(k) sub("^-", "", k)))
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

# The neuroticism scale's matrix as if from 1,000,000 observations: non-centralities in the
# hundreds of thousands for the RMSEA interval and the close fit.
x <- keyed(bfi.keys$neuroticism)
S <- cov(x) * (nrow(x) - 1) / nrow(x)
items <- colnames(x)
dimnames(S) <- list(items, items)
write_json_file(list(case = "million", description = "bfi neuroticism's matrix (denominator N) with N = 1,000,000",
                     items = items, observations = 1e6, covariance = unname(S),
                     fit = fit_record(converged(one_factor(items), S, 1e6), 1e6),
                     schmid_leiman = list()), "million")

# An ultra-Heywood case of the minres factoring: V1 loads 1.03 on its factor in the population
# (three correlated factors of three items, a small symmetric disturbance), so that its
# uniqueness rests at psych's bound of 0.005 and its communality exceeds 1 (psych warns; u2 < 0).
set.seed(1)
L <- matrix(0, 9, 3)
L[1:3, 1] <- c(1.03, 0.7, 0.6)
L[4:6, 2] <- c(0.8, 0.7, 0.6)
L[7:9, 3] <- c(0.7, 0.6, 0.5)
Phi <- matrix(0.4, 3, 3)
diag(Phi) <- 1
R <- L %*% Phi %*% t(L)
diag(R) <- 1
E <- matrix(rnorm(81, 0, 0.02), 9)
E <- (E + t(E)) / 2
diag(E) <- 0
R <- R + E
items <- paste0("V", 1:9)
dimnames(R) <- list(items, items)
record <- suppressWarnings(omega_record(R, 3))
stopifnot(record$u2[1] < 0.005)
# With a uniqueness at its bound, psych's optimiser cannot settle: the objective it gives optim
# (the off-diagonal residuals) and the gradient (that of all residuals, diagonal included) no
# longer agree, and even told to go on it stops about 1e-5 from the optimum of either. The
# fixture adds the optimum of all residuals, sum((R - diag(u) - L L')^2) with L the three principal
# axes of R - diag(u), u in [0.005, 1], found by optim with that objective's own gradient
# -2 diag(R - diag(u) - L L'), checked to be zero where u is free and pointing out of the bound
# where it is not.
residual_of <- function(u) {
  A <- R
  diag(A) <- diag(A) - u
  e <- eigen(A, symmetric = TRUE)
  L <- e$vectors[, 1:3] %*% diag(sqrt(pmax(e$values[1:3], 0)))
  A - L %*% t(L)
}
uls <- optim(pmax(record$u2, 0.005), function(u) sum(residual_of(u)^2),
             function(u) -2 * diag(residual_of(u)), method = "L-BFGS-B", lower = 0.005, upper = 1,
             control = list(factr = 1, pgtol = 0, maxit = 100000))
gradient <- -2 * diag(residual_of(uls$par))
free <- uls$par > 0.005 + 1e-9
stopifnot(max(abs(gradient[free])) < 1e-7, all(gradient[!free] > 0), !free[1])
record$uls_uniquenesses <- uls$par
write_json_file(list(case = "minres_heywood", description = paste(
                       "a correlation matrix whose minres factoring leaves V1's uniqueness at",
                       "psych's bound of 0.005 (communality above 1)"),
                     items = items, observations = 500, covariance = unname(R),
                     schmid_leiman = list(record)), "minres_heywood")
