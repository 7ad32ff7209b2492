#!/usr/bin/env Rscript
# Writes the fixtures of McDonald's omega (tests/reliability/fixtures/omega_*.json) and of the
# percentile rule (bootstrap_quantile_type7.json) from lavaan 0.6 and R itself (Debian's
# r-base, r-cran-lavaan, r-cran-psych for the bfi data, r-cran-jsonlite). Run from anywhere:
#   Rscript tests/reliability/reference/omega_fixtures.R
#
# Omega is the one-factor model fitted by lavaan's default estimator: cfa(..., std.lv = TRUE),
# normal-theory ML with likelihood "normal" (the covariance matrix with denominator N), standard
# errors from the expected information, and the defined parameter
#   omega := (l1 + ... + lk)^2 / ((l1 + ... + lk)^2 + t1 + ... + tk)
# with its delta-method interval from parameterEstimates(fit, level = ...).
#
# lavaan's default optimiser (nlminb, rel.tol 1e-10) stops up to about 1e-6 short of the optimum
# on these data, which is the agreement the tests ask for. The fixtures therefore hold the same
# estimator run to convergence with lavaan's Gauss-Newton optimiser (optim.method = "GN",
# optim.gn.tol.x = 1e-13); the script checks that it agrees with the default fit within 1e-5 and
# that its gradient is zero.
#
# omega_if_deleted (every case): for each item, omega of the other items, fitted the same way to
# the covariance matrix without that item's row and column. Where lavaan's free fit of those items
# gives a residual variance below zero (a Heywood case, heywood_if_deleted true), the figure is
# that of the fit with the residual variances bounded at zero: lavaan's bounds = "pos.var" (nlminb)
# finds which variances rest at the bound, and the model with those fixed at 0 is fitted to
# convergence as above. Two items left: null, the one-factor model of two items has more
# parameters than moments (lavaan: df < 0).
suppressMessages({
  library(lavaan)
  library(psych)
  library(jsonlite)
})

args <- commandArgs(trailingOnly = FALSE)
script <- sub("^--file=", "", args[grep("^--file=", args)])
out_dir <- normalizePath(file.path(dirname(script), "..", "fixtures"), mustWork = FALSE)
dir.create(out_dir, showWarnings = FALSE, recursive = TRUE)

levels <- c(0.95, 0.90)

model_syntax <- function(items, fixed_zero = character(0)) {
  k <- length(items)
  l <- paste0("l", seq_len(k))
  t <- paste0("t", seq_len(k))
  resid <- ifelse(items %in% fixed_zero, paste0(items, " ~~ 0*", items), paste0(items, " ~~ ", t, "*", items))
  free_t <- t[!(items %in% fixed_zero)]
  sum_l <- paste(l, collapse = " + ")
  sum_t <- if (length(free_t)) paste(free_t, collapse = " + ") else "0"
  paste0("f =~ ", paste0(l, "*", items, collapse = " + "), "\n",
         paste(resid, collapse = "\n"), "\n",
         "omega := (", sum_l, ")^2 / ((", sum_l, ")^2 + ", sum_t, ")\n")
}

# The covariance matrix given with denominator N: lavaan must not rescale it.
fit_cfa <- function(items, S, N, ...) {
  cfa(model_syntax(items, ...), sample.cov = S, sample.nobs = N, std.lv = TRUE,
      sample.cov.rescale = FALSE, optim.method = "GN", optim.gn.tol.x = 1e-13,
      optim.gn.iter.max = 1000)
}

estimates <- function(fit, items, level) {
  p <- parameterEstimates(fit, level = level)
  loadings <- p$est[p$op == "=~"]
  resid <- sapply(items, function(v) p$est[p$op == "~~" & p$lhs == v & p$rhs == v])
  om <- p[p$op == ":=" & p$lhs == "omega", ]
  # An equivalent solution with every loading's sign changed; omega and its se do not change.
  if (sum(loadings) < 0) loadings <- -loadings
  list(loadings = unname(loadings), residual_variances = unname(resid), omega = om$est,
       omega_se = om$se, lower = om$ci.lower, upper = om$ci.upper)
}

check_converged <- function(fit) {
  stopifnot(lavInspect(fit, "converged"))
  stopifnot(max(abs(lavInspect(fit, "optim.gradient"))) < 1e-9)
}

# lavaan's default fit, its warning (if any) kept rather than printed.
default_cfa <- function(items, S, N, ...) {
  warning_text <- NULL
  fit <- withCallingHandlers(
    cfa(model_syntax(items), sample.cov = S, sample.nobs = N, std.lv = TRUE,
        sample.cov.rescale = FALSE, ...),
    warning = function(w) {
      warning_text <<- conditionMessage(w)
      invokeRestart("muffleWarning")
    })
  list(fit = fit, warning = warning_text)
}

# The fit of a proper case run to convergence, checked against lavaan's default fit.
converged_fit <- function(items, S, N) {
  fit <- fit_cfa(items, S, N)
  check_converged(fit)
  e <- estimates(fit, items, 0.95)
  d <- estimates(default_cfa(items, S, N)$fit, items, 0.95)
  stopifnot(max(abs(c(e$loadings - d$loadings, e$residual_variances - d$residual_variances,
                      e$omega - d$omega))) < 1e-5)
  fit
}

# A Heywood case: lavaan's free fit (with its warning), the fit with the residual variances
# bounded below by 0 (bounds = "pos.var", nlminb), in which those resting at the bound have a
# positive gradient (the unconstrained optimum lies below zero), and the model with those fixed at
# 0 fitted to convergence, which agrees with the bounded fit.
heywood_fit <- function(items, S, N) {
  free_default <- default_cfa(items, S, N)
  free <- estimates(free_default$fit, items, 0.95)
  stopifnot(any(free$residual_variances < 0), !is.null(free_default$warning))
  bounded_fit <- default_cfa(items, S, N, bounds = "pos.var")$fit
  bounded <- estimates(bounded_fit, items, 0.95)
  at_zero <- items[bounded$residual_variances == 0]
  stopifnot(length(at_zero) > 0,
            lavInspect(bounded_fit, "optim.gradient")[paste0("t", match(at_zero, items))] > 0)
  fixed_fit <- fit_cfa(items, S, N, fixed_zero = at_zero)
  check_converged(fixed_fit)
  fixed <- estimates(fixed_fit, items, 0.95)
  stopifnot(max(abs(c(fixed$loadings - bounded$loadings,
                      fixed$residual_variances - bounded$residual_variances))) < 1e-5)
  list(free = free, warning = free_default$warning, bounded = bounded, fixed = fixed,
       at_zero = at_zero)
}

# Omega of the items of S, and whether the fit is a Heywood case (see the top of the script).
omega_of <- function(items, S, N) {
  S <- S[items, items, drop = FALSE]
  if (length(items) < 3) {
    stopifnot(fitMeasures(default_cfa(items, S, N)$fit, "df") < 0)
    return(list(omega = NA, heywood = NA))
  }
  if (all(estimates(default_cfa(items, S, N)$fit, items, 0.95)$residual_variances >= 0)) {
    return(list(omega = estimates(converged_fit(items, S, N), items, 0.95)$omega, heywood = FALSE))
  }
  list(omega = heywood_fit(items, S, N)$fixed$omega, heywood = TRUE)
}

if_deleted <- function(items, S, N) {
  rest <- lapply(seq_along(items), function(j) omega_of(items[-j], S, N))
  list(omega_if_deleted = sapply(rest, `[[`, "omega"),
       heywood_if_deleted = sapply(rest, `[[`, "heywood"))
}

write_case <- function(name, description, items, S, N, extra = list()) {
  S <- unname(as.matrix(S))
  dimnames(S) <- list(items, items)
  fit <- converged_fit(items, S, N)
  e <- estimates(fit, items, 0.95)
  intervals <- lapply(levels, function(level) {
    x <- estimates(fit, items, level)
    list(level = level, lower = x$lower, upper = x$upper)
  })
  record <- c(list(case = name, description = description, items = items, observations = N,
                   covariance = S, heywood = FALSE, omega = e$omega, loadings = e$loadings,
                   residual_variances = e$residual_variances, omega_se = e$omega_se,
                   intervals = intervals), if_deleted(items, S, N), extra)
  write(toJSON(record, auto_unbox = TRUE, digits = NA, na = "null", pretty = TRUE),
        file.path(out_dir, paste0("omega_", name, ".json")))
}

# The covariance matrix with denominator N of the complete rows of `items`.
covariance_n <- function(x) {
  x <- x[complete.cases(x), , drop = FALSE]
  list(S = cov(x) * (nrow(x) - 1) / nrow(x), N = nrow(x))
}

# psych's bfi keys: a reverse-keyed item (a leading "-") is scored (max + min) - x, max and min
# over all values of the scale's complete rows.
data(bfi)
scale_names <- c(agree = "agreeableness", conscientious = "conscientiousness",
                 extraversion = "extraversion", neuroticism = "neuroticism", openness = "openness")
for (key in names(scale_names)) {
  keys <- bfi.keys[[key]]
  items <- sub("^-", "", keys)
  x <- bfi[, items]
  x <- x[complete.cases(x), ]
  reversed <- items[grepl("^-", keys)]
  top <- max(x) + min(x)
  for (v in reversed) x[[v]] <- top - x[[v]]
  m <- covariance_n(x)
  write_case(paste0("bfi_", scale_names[[key]]),
             paste0("bfi ", scale_names[[key]], " (psych's bfi.keys, reversed: ",
                    paste(reversed, collapse = " "), "), listwise complete rows"),
             items, m$S, m$N, list(reversed = reversed))
}

# Agreeableness with A1, keyed the other way, left as it is.
items <- c("A1", "A2", "A3", "A4", "A5")
m <- covariance_n(bfi[, items])
write_case("bfi_agreeableness_a1_unreversed", "bfi A1-A5, A1 not reversed, listwise complete rows",
           items, m$S, m$N)

# Ten items of two scales (agreeableness and conscientiousness, keyed): a one-factor model that
# fits badly, with weak loadings beside strong ones.
keys <- c(bfi.keys$agree, bfi.keys$conscientious)
items <- sub("^-", "", keys)
x <- bfi[, items]
x <- x[complete.cases(x), ]
top <- max(x) + min(x)
for (v in items[grepl("^-", keys)]) x[[v]] <- top - x[[v]]
m <- covariance_n(x)
write_case("bfi_two_scales", "bfi A1-A5 and C1-C5 (keyed) as one scale, listwise complete rows",
           items, m$S, m$N)

# Three items: the one-factor model is just identified.
items <- c("A2", "A3", "A4")
m <- covariance_n(bfi[, items])
write_case("bfi_three_items", "bfi A2 A3 A4, listwise complete rows (k = 3, just identified)",
           items, m$S, m$N)

# A Heywood case: a population with a loading above 1 on the correlation scale, disturbed so the
# model does not fit exactly. lavaan's default fit gives V1 a negative residual variance and warns;
# with the residual variances bounded below by 0 V1 rests at the bound. Without V2 or without V3
# the three items left are Heywood cases of their own.
l <- c(1.02, 0.75, 0.7, 0.65)
R <- l %*% t(l)
diag(R) <- 1
R[2, 3] <- R[3, 2] <- R[2, 3] + 0.03
R[2, 4] <- R[4, 2] <- R[2, 4] - 0.02
sds <- c(1.2, 0.9, 1.1, 1.0)
items <- paste0("V", 1:4)
S <- diag(sds) %*% R %*% diag(sds)
dimnames(S) <- list(items, items)
N <- 300
h <- heywood_fit(items, S, N)
stopifnot(identical(h$at_zero, "V1"))
free <- h$free
bounded <- h$bounded
fixed <- h$fixed
deleted <- if_deleted(items, S, N)
record <- list(case = "heywood", description = paste(
                 "V1 loads above 1 on the correlation scale; lavaan's free fit warns and gives V1 a",
                 "negative residual variance; the fit bounded at zero (bounds = \"pos.var\") keeps it at 0"),
               items = items, observations = N, covariance = unname(S), heywood = TRUE,
               omega = fixed$omega, loadings = fixed$loadings,
               residual_variances = fixed$residual_variances, intervals = list(),
               omega_if_deleted = deleted$omega_if_deleted,
               heywood_if_deleted = deleted$heywood_if_deleted,
               lavaan_free_fit = list(warning = h$warning, omega = free$omega, loadings = free$loadings,
                                      residual_variances = free$residual_variances),
               lavaan_bounded_nlminb = list(omega = bounded$omega, loadings = bounded$loadings,
                                            residual_variances = bounded$residual_variances))
write(toJSON(record, auto_unbox = TRUE, digits = NA, na = "null", pretty = TRUE), file.path(out_dir, "omega_heywood.json"))

# The percentile rule of the bootstrap: R's quantile(type = 7).
probs <- c(0, 0.025, 0.05, 0.1, 0.25, 0.5, 0.75, 0.9, 0.95, 0.975, 1)
vectors <- list(c(3.2, -1, 0.5, 7, 2.25, 2.25, 10, -4.5, 0.125, 6, 1e-3), c(42), c(2, -3))
quantiles <- lapply(vectors, function(v) list(values = I(v), probs = probs,
                                              quantiles = unname(quantile(v, probs, type = 7))))
write(toJSON(list(source = "R quantile(x, probs, type = 7)", cases = quantiles), auto_unbox = TRUE,
             digits = NA, pretty = TRUE), file.path(out_dir, "bootstrap_quantile_type7.json"))
