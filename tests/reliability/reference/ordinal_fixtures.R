#!/usr/bin/env Rscript
# Writes the fixtures of the polychoric correlations and the ordinal coefficients
# (tests/reliability/fixtures/ordinal/: each case's answers as CSV and its figures as JSON) from
# R polycor 0.8, psych 2.2.9, psychTools (bfi, ability), lavaan 0.6 and semTools 0.5 (Debian's
# r-cran-*, with r-cran-jsonlite). Run from anywhere:
#   Rscript tests/reliability/reference/ordinal_fixtures.R
#
# Where each figure comes from:
#   thresholds      qnorm of each item's cumulative proportions without the last, as
#                   polychor(x, y, ML = FALSE) takes them from the table's margins
#   rho             polycor's two-step negative log-likelihood, -sum(tab * log(P)) with
#                   P = polycor:::binBvn(rho, row thresholds, column thresholds), minimised over
#                   [-0.9999, 0.9999] (polycor's maxcor) by optimise() with tol = 1e-11. Plain
#                   polychor() stops at optimise's default tolerance, 1-3e-5 short; the script
#                   checks it is within 1e-4 of the tight optimum, and that lavaan's own polychoric
#                   matrix (lavCor) agrees with it to 1e-6 in every case fitted by lavaan below
#                   (none of which has a 2 x 2 table with an empty cell: lavaan adds 0.5 to those).
#   se              polycor's standard error, sqrt(1 / f''(rho)) for that likelihood f, with f''
#                   by Richardson's extrapolation of central second differences (h = 1e-3, 5e-4)
#                   instead of optimHess's step; null within 1e-3 of the bound 0.9999 (where a
#                   2 x 2 table with an empty cell puts the estimate).
#   rho_corrected   the same estimate from the table with every empty cell counted as 0.5, its
#                   thresholds from that table's margins: psych's correct = 0.5 as tetrachoric()
#                   applies it to a table (checked against it within 1e-4 for a 2 x 2 table);
#                   equal to rho where no cell is empty.
#   alpha, lambda2, lambda6, glb
#                   psych on the matrix rho: alpha(rho)$total$raw_alpha, splitHalf(rho)$lambda2,
#                   guttman(rho)$lambda.6 (G6 from the squared multiple correlations), glb.algebraic(rho)$glb
#                   (Rcsdp); for two items, which splitHalf and guttman refuse, Guttman's lambda2
#                   and psych's G6 written out here with psych's smc(); null below two items
#   acov_diag       lavaan's asymptotic variances of the polychoric correlations,
#                   diag(lavTech(fit, "gamma")) / N for the correlations (DWLS's weights are the
#                   inverses), as a matrix, null on the diagonal
#   loadings_se     the loadings' standard errors, parameterEstimates(fit)$se (lavaan's default for
#                   ordered data, se = "robust.sem")
#   loadings, omega_categorical, omega_latent
#                   fit <- cfa("f =~ items", data, ordered = TRUE, std.lv = TRUE) (DWLS, lavaan's
#                   default for ordered items), run to convergence with lavaan's Gauss-Newton
#                   optimiser (optim.method = "GN", optim.gn.tol.x = 1e-13; the default nlminb
#                   stops about 5e-8 short on bfi's scales); the standardized
#                   loadings; compRelSEM(fit) (Green & Yang's omega on the sum score's scale,
#                   semTools' default obs.var = TRUE, the observed polychoric matrix in the
#                   denominator) and compRelSEM(fit, ord.scale = FALSE, obs.var = FALSE), omega of
#                   the latent responses (sum lambda)^2 / ((sum lambda)^2 + sum theta); null for
#                   fewer than three items.
# An item with one category has no thresholds and no correlations (polychor returns NA).
# bivariate_normal.json: mvtnorm::pmvnorm(upper = c(h, k), corr, algorithm = TVPACK(abseps = 1e-15)).
suppressMessages({
  library(polycor)
  library(psych)
  library(psychTools)
  library(lavaan)
  library(semTools)
  library(jsonlite)
})

args <- commandArgs(trailingOnly = FALSE)
script <- sub("^--file=", "", args[grep("^--file=", args)])
out_dir <- normalizePath(file.path(dirname(script), "..", "fixtures", "ordinal"), mustWork = FALSE)
dir.create(out_dir, showWarnings = FALSE, recursive = TRUE)

maxcor <- 0.9999

thresholds_of <- function(x) {
  counts <- table(x)
  if (length(counts) < 2) return(numeric(0))
  qnorm(cumsum(counts) / sum(counts))[-length(counts)]
}

thresholds_of_margin <- function(counts) qnorm(cumsum(counts) / sum(counts))[-length(counts)]

minus_loglik <- function(tab, rc, cc) {
  function(rho) {
    P <- polycor:::binBvn(rho, rc, cc)
    -sum(ifelse(tab > 0, tab * log(P), 0))
  }
}

tight <- function(tab, rc, cc) {
  f <- minus_loglik(tab, rc, cc)
  rho <- optimise(f, interval = c(-maxcor, maxcor), tol = 1e-11)$minimum
  se <- NA
  if (abs(rho) < maxcor - 1e-3) {
    second <- function(h) (f(rho + h) - 2 * f(rho) + f(rho - h)) / h^2
    d2 <- (4 * second(5e-4) - second(1e-3)) / 3
    se <- suppressWarnings(sqrt(1 / d2))
  }
  list(rho = rho, se = se)
}

pair <- function(x, y) {
  if (length(unique(x)) < 2 || length(unique(y)) < 2) return(list(rho = NA, se = NA, corrected = NA))
  tab <- unclass(table(x, y))
  rc <- thresholds_of(x)
  cc <- thresholds_of(y)
  est <- tight(tab, rc, cc)
  if (all(dim(tab) == 2) && sum(tab == 0) == 1) {
    # One empty cell of a 2 x 2 table: the likelihood rises all the way to the bound on the side
    # of the diagonal that holds the empty cell's complement (flat to 1e-14 within 0.003 of it,
    # where optimise stops anywhere), so the maximum on [-maxcor, maxcor] is that bound.
    bound <- if (tab[1, 2] == 0 || tab[2, 1] == 0) maxcor else -maxcor
    f <- minus_loglik(tab, rc, cc)
    stopifnot(f(bound) <= f(est$rho) + 1e-9, f(sign(bound) * 0.99) > f(bound))
    est <- list(rho = bound, se = NA)
  }
  plain <- suppressWarnings(polychor(x, y))
  stopifnot(abs(plain - est$rho) < 1e-4 || abs(est$rho) > maxcor - 1e-3)
  corrected <- est$rho
  if (any(tab == 0)) {
    tab2 <- tab
    tab2[tab2 == 0] <- 0.5
    corrected <- tight(tab2, thresholds_of_margin(rowSums(tab2)), thresholds_of_margin(colSums(tab2)))$rho
    if (all(dim(tab) == 2)) {
      psych_value <- suppressMessages(suppressWarnings(tetrachoric(tab, correct = 0.5)))$rho
      stopifnot(abs(psych_value - corrected) < 1e-4)
    }
  }
  list(rho = est$rho, se = est$se, corrected = corrected)
}

num <- function(x) if (is.null(x) || length(x) != 1 || !is.finite(x)) NA else unname(x)

write_case <- function(name, data, notes = "") {
  data <- as.data.frame(data)
  k <- ncol(data)
  items <- names(data)
  write.csv(data, file.path(out_dir, paste0(name, ".csv")), row.names = FALSE, quote = FALSE)
  rho <- diag(k)
  se <- matrix(NA, k, k)
  corrected <- diag(k)
  one_category <- sapply(data, function(v) length(unique(v)) < 2)
  diag(rho)[one_category] <- NA
  diag(corrected)[one_category] <- NA
  empty_2x2 <- FALSE
  for (i in seq_len(k)) for (j in seq_len(k)) if (i < j) {
    p <- pair(data[[i]], data[[j]])
    rho[i, j] <- rho[j, i] <- p$rho
    se[i, j] <- se[j, i] <- p$se
    corrected[i, j] <- corrected[j, i] <- p$corrected
    tab <- table(data[[i]], data[[j]])
    if (all(dim(tab) == 2) && any(tab == 0)) empty_2x2 <- TRUE
  }
  out <- list(case = unbox(name), items = I(items), observations = unbox(nrow(data)),
              thresholds = lapply(data, function(v) I(unname(thresholds_of(v)))),
              rho = rho, se = se, rho_corrected = corrected,
              alpha = NA, lambda2 = NA, lambda6 = NA, glb = NA,
              acov_diag = NA, loadings = NA, loadings_se = NA, omega_categorical = NA, omega_latent = NA)
  names(out$thresholds) <- NULL
  usable <- !one_category
  R <- rho[usable, usable, drop = FALSE]
  dimnames(R) <- list(items[usable], items[usable])
  if (sum(usable) >= 2) {
    out$alpha <- num(suppressWarnings(alpha(R, warnings = FALSE))$total$raw_alpha)
    if (sum(usable) >= 3) {
      out$lambda2 <- num(suppressWarnings(splitHalf(R, check.keys = FALSE))$lambda2)
      out$lambda6 <- num(suppressWarnings(guttman(R))$lambda.6)
    } else {
      # splitHalf and guttman refuse two items: Guttman's formulas written out, with psych's smc.
      kk <- nrow(R)
      out$lambda2 <- num(1 - kk / sum(R) + sqrt(kk / (kk - 1) * (sum(R^2) - kk)) / sum(R))
      out$lambda6 <- num(1 - sum(1 - smc(R)) / sum(R))
    }
    out$glb <- num(suppressWarnings(glb.algebraic(R))$glb)
  }
  if (sum(usable) >= 3) {
    used <- items[usable]
    ordered_data <- data[used]
    for (v in used) ordered_data[[v]] <- ordered(ordered_data[[v]])
    lavaan_rho <- lavCor(ordered_data, ordered = used)
    # lavaan counts the empty cells of a 2 x 2 table as 0.5; such a case would need the same.
    stopifnot(!empty_2x2, max(abs(lavaan_rho - R)) < 1e-6)
    fit <- cfa(paste("f =~", paste(used, collapse = " + ")), data = ordered_data, ordered = TRUE,
               std.lv = TRUE, optim.method = "GN", optim.gn.tol.x = 1e-13, optim.gn.iter.max = 1000)
    stopifnot(lavInspect(fit, "converged"))
    kk <- length(used)
    gamma <- diag(lavTech(fit, "gamma")[[1]])
    acov <- matrix(NA, k, k)
    sub <- matrix(NA, kk, kk)
    sub[lower.tri(sub)] <- tail(gamma, kk * (kk - 1) / 2) / nobs(fit)
    sub[upper.tri(sub)] <- t(sub)[upper.tri(sub)]
    acov[usable, usable] <- sub
    out$acov_diag <- acov
    loadings <- rep(NA, k)
    loadings[usable] <- lavInspect(fit, "std")$lambda[, 1]
    out$loadings <- loadings
    estimates <- parameterEstimates(fit)
    loading_se <- rep(NA, k)
    loading_se[usable] <- estimates$se[estimates$op == "=~"]
    out$loadings_se <- loading_se
    out$omega_categorical <- num(compRelSEM(fit))
    out$omega_latent <- num(compRelSEM(fit, ord.scale = FALSE, obs.var = FALSE))
  }
  out$notes <- unbox(notes)
  write_json(out, file.path(out_dir, paste0(name, ".json")), digits = NA, na = "null", auto_unbox = TRUE, pretty = TRUE)
  cat(name, ": k =", k, " N =", nrow(data), "\n")
}

bfi_items <- psychTools::bfi[, 1:25]
bfi_complete <- bfi_items[complete.cases(bfi_items), ]
write.csv(bfi_complete, file.path(out_dir, "bfi25.csv"), row.names = FALSE, quote = FALSE)
reversed <- c("A1", "C4", "C5", "E1", "E2", "O2", "O5")
keyed <- bfi_complete
for (v in reversed) keyed[[v]] <- 7 - keyed[[v]]
for (scale in c("A", "C", "E", "N", "O"))
  write_case(paste0("bfi_", scale), keyed[paste0(scale, 1:5)],
             "bfi's complete observations of the 25 items, psych's keys applied as 7 - x")

ability <- psychTools::ability
write_case("ability", ability[complete.cases(ability), ], "psychTools' ability, complete observations")

# A 4 x 4 table with six empty cells and a 2 x 2 table with one, by hand.
from_table <- function(tab) {
  rows <- rep(seq_len(nrow(tab)), times = rowSums(tab))
  cols <- unlist(lapply(seq_len(nrow(tab)), function(i) rep(seq_len(ncol(tab)), times = tab[i, ])))
  list(rows, cols)
}
t44 <- matrix(c(8, 3, 0, 0,
                4, 9, 2, 0,
                0, 3, 10, 4,
                0, 0, 2, 7), 4, byrow = TRUE)
xy <- from_table(t44)
write_case("empty_cells", data.frame(x = xy[[1]], y = xy[[2]]), "a 4 x 4 table with six empty cells")
t22 <- matrix(c(20, 10, 0, 15), 2, byrow = TRUE)
uv <- from_table(t22)
write_case("empty_cell_2x2", data.frame(u = uv[[1]], v = uv[[2]]), "a 2 x 2 table with one empty cell")

# A very skewed item beside three ordinary ones, from a common normal factor.
set.seed(20261219)
n <- 600
f <- rnorm(n)
latent <- sapply(c(0.8, 0.7, 0.6, 0.7), function(l) l * f + sqrt(1 - l^2) * rnorm(n))
cut_at <- function(z, cuts) findInterval(z, cuts) + 1
skewed <- data.frame(s1 = cut_at(latent[, 1], c(1.75, 2.2, 2.6)),
                     s2 = cut_at(latent[, 2], c(-1, 0, 1)),
                     s3 = cut_at(latent[, 3], c(-1.2, -0.3, 0.5, 1.3)),
                     s4 = cut_at(latent[, 4], c(-0.5, 0.6)))
write_case("skewed", skewed, "s1: about 96% in its first category")

# An item with one category beside three of bfi's.
first <- bfi_complete[1:300, c("C1", "C2", "C3")]
write_case("one_category", data.frame(first, K = 3), "K answered 3 by everyone")

write_case("two_items", bfi_complete[c("C1", "C2")], "two items")

# Category codes with gaps: bfi's E items with their six answers coded 1 2 4 7 8 10, 0 5 6 7 9 20...
gaps <- keyed[c("E1", "E2", "E3", "E4")]
gaps$E1 <- c(1, 2, 4, 7, 8, 10)[gaps$E1]
gaps$E3 <- c(0, 5, 6, 7, 9, 20)[gaps$E3]
write_case("gaps", gaps, "E1 and E3 recoded with gaps between their codes")

# The bivariate normal distribution function at points on both sides of zero, on the axes and at
# the infinite cuts, from mvtnorm's pmvnorm (TVPACK, Genz's method for two dimensions, to 1e-15).
points <- expand.grid(h = c(-Inf, -2.5, -0.7, 0, 0.3, 1.9, Inf), k = c(-1.2, 0, 0.4, 2.8, Inf),
                      rho = c(-0.95, -0.3, 0, 0.5, 0.9999))
# TVPACK takes finite limits only: at an infinite one the distribution is pnorm of the other, or 0.
points$p <- mapply(function(h, k, rho) {
  if (h == -Inf || k == -Inf) return(0)
  if (h == Inf) return(pnorm(k))
  if (k == Inf) return(pnorm(h))
  mvtnorm::pmvnorm(upper = c(h, k), corr = matrix(c(1, rho, rho, 1), 2),
                   algorithm = mvtnorm::TVPACK(abseps = 1e-15))[1]
}, points$h, points$k, points$rho)
write_json(list(h = ifelse(is.finite(points$h), points$h, NA), h_infinite = sign(points$h) * !is.finite(points$h),
                k = ifelse(is.finite(points$k), points$k, NA), k_infinite = sign(points$k) * !is.finite(points$k),
                rho = points$rho, p = points$p),
           file.path(out_dir, "bivariate_normal.json"), digits = NA, na = "null", pretty = TRUE)
cat("bivariate_normal:", nrow(points), "points\n")
