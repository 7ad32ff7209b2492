#!/usr/bin/env Rscript
# Writes the reference fixtures of the reliability tests (tests/reliability/fixtures/*.json) from
# R psych 2.2.9 (with Rcsdp for the greatest lower bound) and jsonlite, and the data files of the
# bfi cases (tests/reliability/fixtures/bfi_*.csv). CI never runs this; the tests read what it
# wrote. Run from anywhere: Rscript tests/reliability/reference/psych_fixtures.R
#
# Where each number comes from (C the covariance matrix with denominator N - 1 of the complete
# observations, R the correlation matrix, psych's functions unless said otherwise):
#   raw lambda1, lambda5     psych's guttman() formulas (lambda.1, lambda.5), which guttman()
#                            itself applies to R only, applied here to C
#   raw lambda2, lambda6     splitHalf(C, covar = TRUE, check.keys = FALSE)$lambda2, $lambda6
#   raw lambda3              psych:::alpha.1(C)$raw, the raw_alpha that alpha() reports
#   standardized lambda1-3, 5, 6
#                            guttman(R)$lambda.1, .2, .3, .5, .6 (lambda.6 is psych's G6(smc));
#                            guttman() refuses two items, whose figures take the raw route on R
#   split-half (both)        psych's split coefficient 4 R[1, 2] / sum(R) of splitHalf's split(),
#                            over every subset of floor(k/2) items (combn); for an even k the
#                            subsets holding item 1 (each split once). For an even k the maximum,
#                            minimum and mean are checked here against splitHalf(brute = TRUE)
#                            itself; for an odd k splitHalf counts choose(k, k %/% 2) / 2 splits,
#                            only half of them, so its figures are not used there.
#   glb (both)               glb.algebraic(C)$glb, glb.algebraic(R)$glb (Rcsdp)
#   Duhachek's interval      alpha()'s ase, sqrt(Q / N) with Q of psych:::alpha.1(C); bounds raw_alpha -+ qnorm((1 + level) / 2) ase
#                            (psych prints 1.96 for the 95 % level)
#   pc1_loadings             principal(R, nfactors = 1, rotate = "none")$loadings (oriented by
#                            psych to a non-negative sum)
#   eigenvalues              eigen(R)$values
#   if deleted               lambda2, lambda6 and glb as above of C without the item
#   frequencies              response.frequencies(data) on every observation of the data (also
#                            those listwise deletion drops); psych lists every value met in the
#                            scale, a value an item never got is left out here (its share is 0)
# Undefined figures are null: lambda6 and everything standardized where the matrix is singular or
# an item has no variance (psych then gives pseudo-inverse figures with a warning), anything of a
# scale reduced to one item.
suppressPackageStartupMessages({
  library(psych)
  library(jsonlite)
})

script <- sub("^--file=", "", grep("^--file=", commandArgs(FALSE), value = TRUE))
tests <- normalizePath(file.path(dirname(script), "..", ".."))
out <- file.path(tests, "reliability", "fixtures")
dir.create(out, showWarnings = FALSE)
level <- 0.95

num <- function(x) if (is.null(x) || length(x) == 0 || is.na(x)) NA else unname(as.numeric(x))

split_coefficients <- function(m) {
  k <- ncol(m)
  halves <- combn(k, k %/% 2)
  if (k %% 2 == 0) halves <- halves[, halves[1, ] == 1, drop = FALSE]
  apply(halves, 2, function(a) {
    ab <- cbind(as.numeric(seq_len(k) %in% a), as.numeric(!(seq_len(k) %in% a)))
    s <- t(ab) %*% m %*% ab
    4 * s[1, 2] / sum(s)
  })
}

split_half <- function(m) {
  rab <- split_coefficients(m)
  k <- ncol(m)
  if (k %% 2 == 0 && k >= 4) {
    psych_split <- splitHalf(m, covar = TRUE, check.keys = FALSE, raw = TRUE, brute = TRUE)
    stopifnot(length(psych_split$raw) == length(rab),
              isTRUE(all.equal(psych_split$maxrb, max(rab), tolerance = 1e-12)),
              isTRUE(all.equal(psych_split$minrb, min(rab), tolerance = 1e-12)),
              isTRUE(all.equal(psych_split$meanr, mean(rab), tolerance = 1e-12)))
  }
  list(max = max(rab), min = min(rab), mean = mean(rab), splits = length(rab))
}

invertible <- function(m) {
  e <- eigen(m, symmetric = TRUE, only.values = TRUE)$values
  min(e) > 1e-12 * max(e)
}

glb <- function(m) {
  g <- suppressWarnings(glb.algebraic(m))
  num(g$glb)
}

lambda6_of <- function(m) {
  if (ncol(m) < 2 || !invertible(m)) return(NA)
  num(suppressWarnings(splitHalf(m, covar = TRUE, check.keys = FALSE))$lambda6)
}

raw_coefficients <- function(C) {
  k <- ncol(C)
  Vt <- sum(C)
  lambda1 <- 1 - tr(C) / Vt
  c.co <- colSums(C^2) - diag(C^2)
  s <- suppressWarnings(splitHalf(C, covar = TRUE, check.keys = FALSE))
  list(lambda1 = lambda1,
       lambda2 = num(s$lambda2),
       lambda3 = num(suppressWarnings(psych:::alpha.1(C))$raw),
       lambda4 = split_half(C)$max,
       lambda5 = lambda1 + 2 * sqrt(max(c.co)) / Vt,
       lambda6 = lambda6_of(C),
       split_half = split_half(C),
       glb = glb(C))
}

standardized_coefficients <- function(R) {
  # guttman() stops below three items; two items take the raw route on R.
  if (ncol(R) < 3) return(raw_coefficients(R))
  g <- suppressWarnings(suppressMessages(guttman(R)))
  sh <- split_half(R)
  list(lambda1 = num(g$lambda.1), lambda2 = num(g$lambda.2), lambda3 = num(g$lambda.3),
       lambda4 = sh$max, lambda5 = num(g$lambda.5),
       lambda6 = if (invertible(R)) num(g$lambda.6) else NA,
       split_half = sh, glb = glb(R))
}

if_deleted <- function(C) {
  k <- ncol(C)
  one <- function(f) sapply(seq_len(k), function(j) if (k - 1 < 2) NA else f(C[-j, -j, drop = FALSE]))
  list(lambda2 = one(function(m) num(suppressWarnings(splitHalf(m, covar = TRUE, check.keys = FALSE))$lambda2)),
       lambda6 = one(lambda6_of),
       glb = one(glb))
}

frequencies <- function(x) {
  f <- suppressMessages(response.frequencies(x, max = 10))
  # More than 10 distinct values: psych counts nothing, the share of empty cells stays.
  if (is.null(f)) {
    return(lapply(seq_len(ncol(x)), function(j) {
      list(values = I(numeric(0)), shares = I(numeric(0)), missing = mean(is.na(x[, j])))
    }))
  }
  lapply(seq_len(ncol(x)), function(j) {
    row <- f[j, ]
    values <- suppressWarnings(as.numeric(names(row)))
    keep <- !is.na(values) & row > 0
    # I(): a list of one stays a list in the JSON
    list(values = I(values[keep]), shares = I(unname(row[keep])), missing = unname(row[["miss"]]))
  })
}

write_case <- function(name, C, n, labels, note, data = NULL, reversed = character(0)) {
  k <- ncol(C)
  varying <- all(diag(C) > 0)
  R <- NULL
  if (varying) {
    # cov2cor rounds the two triangles apart; glb.algebraic wants the mirror image.
    R <- cov2cor(C)
    R[upper.tri(R)] <- t(R)[upper.tri(R)]
  }
  ase <- if (is.na(n)) NA else sqrt(num(suppressWarnings(psych:::alpha.1(C))$Q) / n)
  raw_alpha <- 1 - tr(C) / sum(C)
  raw_alpha <- raw_alpha * k / (k - 1)
  z <- qnorm((1 + level) / 2)
  pc <- if (varying) principal(R, nfactors = 1, rotate = "none") else NULL
  fixture <- list(
    case = name, note = note, labels = labels, observations = if (is.na(n)) NA else n,
    level = level, reversed = I(reversed), covariance = unname(C),
    coefficients = raw_coefficients(C),
    standardized_coefficients = if (varying) standardized_coefficients(R) else NA,
    alpha_ci_duhachek = list(lower = raw_alpha - z * ase, upper = raw_alpha + z * ase, ase = ase),
    pc1_loadings = if (varying) as.numeric(pc$loadings[, 1]) else NA,
    eigenvalues = if (varying) eigen(R, symmetric = TRUE)$values else NA,
    if_deleted = if_deleted(C),
    frequencies = if (is.null(data)) NA else frequencies(data))
  writeLines(toJSON(fixture, auto_unbox = TRUE, digits = NA, na = "null", pretty = TRUE),
             file.path(out, paste0(name, ".json")))
  cat("wrote", file.path("tests/reliability/fixtures", paste0(name, ".json")), "\n")
}

data_case <- function(name, x, note, reversed = character(0), min = NA, max = NA) {
  complete <- x[complete.cases(x), , drop = FALSE]
  if (length(reversed) > 0) {
    # Reversal scores (max + min) - x, max and min over all analysed values.
    lo <- min(as.matrix(complete))
    hi <- max(as.matrix(complete))
    for (item in reversed) {
      complete[[item]] <- (hi + lo) - complete[[item]]
      x[[item]] <- (hi + lo) - x[[item]]
    }
  }
  write_case(name, cov(complete), nrow(complete), names(x), note, data = x, reversed = reversed)
}

read_items <- function(path) {
  read.csv(file.path(tests, path), na.strings = "", strip.white = TRUE, check.names = FALSE)
}

# The bfi scales of psych's bfi data (2800 observations, 25 items), each as a data file with its
# missing answers as empty cells; analysed with listwise deletion.
data(bfi)
scales <- list(A = "agree", C = "conscientious", E = "extraversion", N = "neuroticism", O = "openness")
for (s in names(scales)) {
  items <- paste0(s, 1:5)
  x <- bfi[, items]
  write.table(x, file.path(out, paste0("bfi_", s, ".csv")), sep = ",", na = "", row.names = FALSE,
              quote = FALSE)
  keys <- bfi.keys[[scales[[s]]]]
  reversed <- sub("^-", "", keys[startsWith(keys, "-")])
  data_case(paste0("bfi_", s, "_keyed"), x, paste("bfi", s, "with psych's keys reversed"), reversed)
}
data_case("bfi_C", bfi[, paste0("C", 1:5)], "bfi C as it stands: C4 and C5 are keyed the other way")

data_case("two_items", read_items("items/fixtures/two_items.csv"), "k = 2")
data_case("worked_example", read_items("items/fixtures/worked_example.csv"), "k = 3")
data_case("zero_variance", read_items("items/fixtures/zero_variance.csv"), "item D has no variance")
data_case("listwise", read_items("items/fixtures/listwise.csv"), "three observations dropped")
data_case("well_conditioned", read_items("items/fixtures/well_conditioned.csv"), "k = 8, even")

# X3 = X1 + X2: the covariance matrix is singular.
singular <- data.frame(X1 = c(1, 2, 3, 4, 5, 2), X2 = c(2, 1, 4, 3, 5, 3))
singular$X3 <- singular$X1 + singular$X2
singular$X4 <- c(3, 2, 4, 5, 4, 1)
write.csv(singular, file.path(out, "singular.csv"), row.names = FALSE, quote = FALSE)
data_case("singular", singular, "X3 = X1 + X2")

# The matrix file tests/covariance/fixtures/items3.txt with 10 observations.
items3 <- matrix(c(1.0, 0.5, 0.3, 0.5, 2.0, 0.4, 0.3, 0.4, 1.5), 3, 3,
                 dimnames = list(c("Var1", "Var2", "Var3"), c("Var1", "Var2", "Var3")))
write_case("items3_n10", items3, 10, c("Var1", "Var2", "Var3"), "matrix file, --observations 10")
