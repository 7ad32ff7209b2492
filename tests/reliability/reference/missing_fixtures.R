#!/usr/bin/env Rscript
# Writes the fixtures of answers with gaps (tests/reliability/fixtures/gaps_*) from R psych 2.2.9
# and lavaan 0.6 (Debian's r-base, r-cran-psych, r-cran-lavaan, r-cran-jsonlite). Run from
# anywhere:
#   Rscript tests/reliability/reference/missing_fixtures.R
#
# Each case is a CSV file of answers (an empty field: no answer; the items as analysed, reversed
# items already reversed as 7 - x for the bfi, and only respondents who answered at least one of
# them) and a JSON file of what the references give for it:
#   pairwise: cov(x, use = "pairwise.complete.obs") (null where no pair of answers), the answers
#     per item and per pair, the smallest eigenvalue of that matrix, and psych's alpha(x) with its default pairwise handling: raw_alpha,
#     std.alpha, G6(smc), ase, the mean and SD of the total (each respondent's mean of answered
#     items) and per item raw.r, std.r, r.cor, r.drop, mean, sd and alpha.drop's raw_alpha and
#     std.alpha. psych's ase uses nrow(x), the respondents here.
#   fiml: lavCor(x, missing = "ml", output = "sampstat") (the EM estimates of the saturated model,
#     denominator N) with em.h1.tol = 1e-13 (lavaan's default 1e-5 stops some 1e-6 short), and
#     the one-factor model cfa(..., missing = "ml", std.lv = TRUE) with
#       omega := (l1 + ... + lk)^2 / ((l1 + ... + lk)^2 + t1 + ... + tk)
#     from parameterEstimates (se from the observed information, lavaan's default with
#     missing = "ml"; its Hessian is numerical, which is good to some 1e-9). lavaan's default
#     optimiser (nlminb) stops some 3e-7 short of the optimum here and fails when told a tighter
#     tolerance, so the fit is BFGS (optim.method = "BFGS", reltol 1e-16), run twice, the second
#     from the first: the script checks the gradient (below 1e-7) and that omega moved by less
#     than 1e-8 between the two. omega.if_deleted: the same fit of the answers to the other
#     items, for each item.
# gaps_bfi_scores.json: scoreItems(keys, bfi[1:25], impute = "none") with totals FALSE and TRUE,
# every one of the 2800 respondents, from gaps_bfi_items.csv (the 25 items as psych ships them).
suppressMessages({
  library(psych)
  library(lavaan)
  library(jsonlite)
})

args <- commandArgs(trailingOnly = FALSE)
script <- sub("^--file=", "", args[grep("^--file=", args)])
out_dir <- normalizePath(file.path(dirname(script), "..", "fixtures"), mustWork = FALSE)
dir.create(out_dir, showWarnings = FALSE, recursive = TRUE)

write_json <- function(record, name) {
  write(toJSON(record, auto_unbox = TRUE, digits = NA, na = "null", pretty = TRUE, matrix = "rowmajor"),
        file.path(out_dir, name))
}
write_answers <- function(x, name) {
  write.csv(x, file.path(out_dir, name), row.names = FALSE, na = "", quote = FALSE)
}

model_syntax <- function(items) {
  k <- length(items)
  l <- paste0("l", seq_len(k))
  t <- paste0("t", seq_len(k))
  sum_l <- paste(l, collapse = " + ")
  paste0("f =~ ", paste0(l, "*", items, collapse = " + "), "\n",
         paste0(items, " ~~ ", t, "*", items, collapse = "\n"), "\n",
         "omega := (", sum_l, ")^2 / ((", sum_l, ")^2 + ", paste(t, collapse = " + "), ")\n")
}

pairwise_record <- function(x) {
  C <- cov(x, use = "pairwise.complete.obs")
  answered <- !is.na(x)
  pairs <- crossprod(answered + 0)
  record <- list(covariance = unname(C), answers = unname(colSums(answered)),
                 pairs = unname(pairs), respondents = nrow(x))
  if (!anyNA(C)) {
    record$min_eigenvalue <- min(eigen(C, symmetric = TRUE, only.values = TRUE)$values)
    a <- suppressWarnings(alpha(x, warnings = FALSE))
    record$alpha <- list(raw_alpha = a$total$raw_alpha, std_alpha = a$total$std.alpha,
                         g6 = a$total$`G6(smc)`, ase = a$total$ase, total_mean = a$total$mean,
                         total_sd = a$total$sd, raw_r = unname(a$item.stats$raw.r),
                         std_r = unname(a$item.stats$std.r), r_cor = unname(a$item.stats$r.cor),
                         r_drop = unname(a$item.stats$r.drop), mean = unname(a$item.stats$mean),
                         sd = unname(a$item.stats$sd), alpha_drop = unname(a$alpha.drop$raw_alpha),
                         std_alpha_drop = unname(a$alpha.drop$std.alpha))
  }
  record
}

# lavaan's FIML one-factor fit of x, run to convergence (see above).
fiml_fit <- function(x) {
  items <- colnames(x)
  fit_bfgs <- function(start = NULL) {
    suppressWarnings(cfa(model_syntax(items), data = x, missing = "ml", std.lv = TRUE, em.h1.tol = 1e-13,
                         em.h1.iter.max = 100000L, optim.method = "BFGS", start = start,
                         control = list(reltol = 1e-16, maxit = 100000L)))
  }
  omega_of <- function(fit) {
    p <- parameterEstimates(fit)
    p$est[p$op == ":=" & p$lhs == "omega"]
  }
  fit0 <- fit_bfgs()
  fit <- fit_bfgs(fit0)
  stopifnot(lavInspect(fit, "converged"))
  gradient <- max(abs(lavInspect(fit, "optim.gradient")))
  stopifnot(gradient < 1e-7, abs(omega_of(fit) - omega_of(fit0)) < 1e-8)
  list(fit = fit, gradient = gradient, omega = omega_of(fit))
}

fiml_record <- function(x, level = 0.95) {
  items <- colnames(x)
  s <- lavCor(x, missing = "ml", output = "sampstat", se = "none", test = "none", em.h1.tol = 1e-13,
              em.h1.iter.max = 100000L)
  record <- list(em_means = unname(as.numeric(s$mean)), em_covariance = unname(unclass(s$cov)))
  fitted <- fiml_fit(x)
  fit <- fitted$fit
  gradient <- fitted$gradient
  stopifnot(lavInspect(fit, "options")$information[1] == "observed")
  p <- parameterEstimates(fit, level = level)
  loadings <- p$est[p$op == "=~"]
  sign <- if (sum(loadings) < 0) -1 else 1
  om <- p[p$op == ":=" & p$lhs == "omega", ]
  record$omega <- list(total = om$est, se = om$se, lower = om$ci.lower, upper = om$ci.upper,
                       level = level, loadings = sign * loadings,
                       residual_variances = sapply(items, function(v) p$est[p$op == "~~" & p$lhs == v & p$rhs == v]),
                       means = sapply(items, function(v) p$est[p$op == "~1" & p$lhs == v]),
                       minus_two_loglik = -2 * as.numeric(logLik(fit)), gradient = gradient)
  record$omega$residual_variances <- unname(record$omega$residual_variances)
  record$omega$means <- unname(record$omega$means)
  # Omega of the other items, each fitted the same way to the answers to them.
  record$omega$if_deleted <- sapply(seq_along(items), function(j) {
    rest <- x[, -j, drop = FALSE]
    fiml_fit(rest[rowSums(!is.na(rest)) > 0, , drop = FALSE])$omega
  })
  record
}

write_case <- function(name, description, x, pairwise = TRUE, fiml = TRUE) {
  x <- x[rowSums(!is.na(x)) > 0, , drop = FALSE]
  write_answers(x, paste0("gaps_", name, ".csv"))
  record <- list(description = description)
  if (pairwise) record$pairwise <- pairwise_record(x)
  if (fiml) record$fiml <- fiml_record(x)
  write_json(record, paste0("gaps_", name, ".json"))
}

# bfi's five scales as psych keys them, with their own gaps.
data(bfi, package = "psychTools")
items <- bfi[, 1:25]
write_answers(items, "gaps_bfi_items.csv")
keys <- list(agree = c("-A1", "A2", "A3", "A4", "A5"), conscientious = c("C1", "C2", "C3", "-C4", "-C5"),
             extraversion = c("-E1", "-E2", "E3", "E4", "E5"), neuroticism = c("N1", "N2", "N3", "N4", "N5"),
             openness = c("O1", "-O2", "O3", "O4", "-O5"))
for (scale in names(keys)) {
  key <- keys[[scale]]
  names_plain <- sub("^-", "", key)
  x <- items[, names_plain]
  reversed <- startsWith(key, "-")
  x[, reversed] <- 7 - x[, reversed]
  write_case(paste0("bfi_", scale), paste0("bfi ", paste(key, collapse = " "), ", reversed as 7 - x"), x)
}

scores_mean <- scoreItems(keys, items, impute = "none")$scores
scores_sum <- suppressWarnings(scoreItems(keys, items, impute = "none", totals = TRUE)$scores)
write_json(list(description = "scoreItems(keys, bfi[1:25], impute = 'none'), min 1 max 6",
                keys = keys, reflection = 7, mean = lapply(seq_along(keys), function(s) unname(scores_mean[, s])),
                sum = lapply(seq_along(keys), function(s) unname(scores_sum[, s])),
                answered = lapply(seq_along(keys), function(s)
                  unname(rowSums(!is.na(items[, sub("^-", "", keys[[s]])]))))),
           "gaps_bfi_scores.json")

# Generated one-factor answers on 1..5.
set.seed(20261219)
likert <- function(n, loadings) {
  f <- rnorm(n)
  x <- sapply(loadings, function(l) l * f + sqrt(1 - l^2) * rnorm(n))
  x <- pmin(pmax(round(x * 1.1 + 3), 1), 5)
  colnames(x) <- paste0("V", seq_along(loadings))
  as.data.frame(x)
}

x <- likert(400, c(0.8, 0.7, 0.6, 0.7, 0.5, 0.6))
x[matrix(runif(length(as.matrix(x))) < 0.1, nrow(x))] <- NA
write_case("mcar", "400 x 6, each answer missing with chance 0.1", x)

x <- likert(400, c(0.8, 0.7, 0.6, 0.7, 0.5, 0.6))
high <- x$V1 >= 4
for (j in 2:6) x[runif(400) < ifelse(high, 0.35, 0.05), j] <- NA
write_case("mar", "400 x 6, V1 always answered; V2..V6 missing with chance 0.35 where V1 >= 4, else 0.05", x)

x <- likert(300, c(0.7, 0.6, 0.7, 0.6, 0.5))
x$V4[-c(3, 50, 90, 120, 160, 200, 240, 290)] <- NA
write_case("few", "300 x 5, V4 answered by 8", x)

x <- likert(200, c(0.7, 0.6, 0.7, 0.6, 0.5))
x$V1[1:100] <- NA
x$V2[101:200] <- NA
write_case("never_together", "200 x 5, V1 answered by 101..200 only, V2 by 1..100 only", x, fiml = FALSE)

x <- likert(200, c(0.7, 0.6, 0.7, 0.6, 0.5))
x$V3 <- NA
write_case("no_answer", "200 x 5, V3 never answered", x, fiml = FALSE)

x <- likert(300, c(0.8, 0.7, 0.6, 0.7, 0.6))
x[cbind(seq_len(300), sample(1:5, 300, replace = TRUE))] <- NA
write_case("everyone_gap", "300 x 5, every respondent skipped one item", x)
