# Writes the expected values of the scales' tests from R psych (2.2.9): scoreItems with
# impute = "none", the scales' alphas from psych's alpha, and for listwise deletion per scale the
# plain R computations psych's scores rest on; each scale's McDonald's omega from lavaan (0.6), the
# one-factor model fitted as tests/reliability/reference/omega_fixtures.R fits it. Run from this
# folder's parent:
#   Rscript reference/scoreitems_fixtures.R
# It writes fixtures/*.csv (the data, as alphacalc-cli reads them) and fixtures/*.json.
suppressMessages({ library(psych); library(jsonlite); library(lavaan) })
stopifnot(packageVersion("psych") == "2.2.9")
data(bfi)
dir <- "fixtures"

write_data <- function(x, name) {
  # CR LF lines, labels first, an empty field for a missing value.
  lines <- c(paste(colnames(x), collapse = ","),
             apply(x, 1, function(r) paste(ifelse(is.na(r), "", format(r, trim = TRUE)), collapse = ",")))
  con <- file(file.path(dir, name), "wb")
  writeLines(lines, con, sep = "\r\n")
  close(con)
}

write_json_file <- function(value, name) {
  writeLines(toJSON(value, digits = NA, auto_unbox = TRUE, na = "null", matrix = "rowmajor"),
             file.path(dir, name))
}

keys_line <- function(keys) sapply(names(keys), function(n) paste0(n, ": ", paste(keys[[n]], collapse = " ")))

# Items of a keys list in the order they first appear, and the scales' reversed items.
key_items <- function(keys) unique(sub("^-", "", unlist(keys)))

# McDonald's omega total of the complete rows d: lavaan's cfa(..., std.lv = TRUE), normal-theory ML
# on the covariance matrix with denominator N, run to convergence with the Gauss-Newton optimiser
# (see omega_fixtures.R), omega := (sum of loadings)^2 / ((sum of loadings)^2 + sum of residual
# variances). NA (undefined) below three items, where the one-factor model is not identified, and
# for a solution with a residual variance below zero (a Heywood case, which the tests leave out).
omega_total <- function(d) {
  k <- ncol(d)
  if (k < 3) return(list(omega = NA, heywood = FALSE))
  items <- paste0("v", seq_len(k))
  colnames(d) <- items
  S <- cov(d) * (nrow(d) - 1) / nrow(d)
  l <- paste0("l", seq_len(k))
  t <- paste0("t", seq_len(k))
  model <- paste0("f =~ ", paste0(l, "*", items, collapse = " + "), "\n",
                  paste0(items, " ~~ ", t, "*", items, collapse = "\n"), "\n",
                  "omega := (", paste(l, collapse = " + "), ")^2 / ((", paste(l, collapse = " + "),
                  ")^2 + ", paste(t, collapse = " + "), ")\n")
  fit <- cfa(model, sample.cov = S, sample.nobs = nrow(d), std.lv = TRUE, sample.cov.rescale = FALSE,
             optim.method = "GN", optim.gn.tol.x = 1e-13, optim.gn.iter.max = 1000)
  stopifnot(lavInspect(fit, "converged"))
  p <- parameterEstimates(fit)
  heywood <- any(p$est[p$op == "~~" & p$lhs == p$rhs] < 0)
  list(omega = if (heywood) NA else p$est[p$op == ":=" & p$lhs == "omega"], heywood = heywood)
}

# The scale of the items named in k (a leading minus reverses) over the rows of x complete for
# it: psych's alpha with those items reversed by max + min of all of the keys' items, and the
# scores as scoreItems forms them (rowMeans, or rowSums, of the keyed items).
scale_figures <- function(x, k, reflection) {
  items <- sub("^-", "", k)
  rev <- grepl("^-", k)
  d <- x[, items, drop = FALSE]
  d[, rev] <- reflection - d[, rev]
  complete <- complete.cases(d)
  dc <- d[complete, , drop = FALSE]
  a <- alpha(dc, check.keys = FALSE, warnings = FALSE)
  o <- omega_total(as.matrix(dc))
  list(items = length(items), observations = sum(complete), dropped = sum(!complete),
       alpha = a$total$raw_alpha, standardized_alpha = a$total$std.alpha,
       mean_inter_item_r = a$total$average_r, omega = o$omega, omega_heywood = o$heywood,
       item_means = unname(colMeans(dc)), alpha_if_deleted = if (length(items) > 2) unname(a$alpha.drop$raw_alpha) else NULL,
       r_drop = unname(a$item.stats$r.drop),
       mean_scores = ifelse(complete, rowMeans(d), NA), sum_scores = ifelse(complete, rowSums(d), NA))
}

# Everything the tests compare for one case: psych's scoreItems where every row is complete for
# every scale, the per-scale figures, correlations of the scores and of the items with them.
write_case <- function(x, keys, name, data_name) {
  items <- key_items(keys)
  reflection <- max(x[, items], na.rm = TRUE) + min(x[, items], na.rm = TRUE)
  scales <- lapply(keys, function(k) scale_figures(x, k, reflection))
  mean_scores <- sapply(scales, function(s) s$mean_scores)
  sum_scores <- sapply(scales, function(s) s$sum_scores)
  r <- cor(mean_scores, use = "pairwise.complete.obs")
  alphas <- sapply(scales, function(s) s$alpha)
  corrected <- r / sqrt(outer(alphas, alphas))
  diag(corrected) <- alphas
  out <- list(data = data_name, keys = unname(keys_line(keys)), reflection = reflection,
              item_labels = items,
              scales = lapply(names(keys), function(n) {
                s <- scales[[n]]
                sc <- s$mean_scores[!is.na(s$mean_scores)]
                c(list(name = n), s[setdiff(names(s), c("mean_scores", "sum_scores"))],
                  list(score_mean = mean(sc), score_sd = sd(sc)))
              }),
              scale_correlations = unname(r), corrected_correlations = unname(corrected),
              item_scale_correlations = unname(cor(x[, items], mean_scores, use = "pairwise.complete.obs")),
              mean_scores = unname(mean_scores), sum_scores = unname(sum_scores))
  if (all(complete.cases(x[, items]))) {
    # psych's own figures where no value is missing.
    s <- scoreItems(keys, x, impute = "none")
    t <- scoreItems(keys, x, impute = "none", totals = TRUE)
    corrected_psych <- s$corrected
    corrected_psych[lower.tri(corrected_psych)] <- t(corrected_psych)[lower.tri(corrected_psych)]
    out$psych <- list(alpha = unname(s$alpha[1, ]), av_r = unname(s$av.r[1, ]), cor = unname(s$cor),
                      corrected = unname(corrected_psych), item_cor = unname(s$item.cor),
                      scores = unname(s$scores), totals = unname(t$scores))
  }
  write_json_file(out, name)
}

bfi_keys <- list(agree = c("-A1", "A2", "A3", "A4", "A5"), conscientious = c("C1", "C2", "C3", "-C4", "-C5"),
                 extraversion = c("-E1", "-E2", "E3", "E4", "E5"), neuroticism = c("N1", "N2", "N3", "N4", "N5"),
                 openness = c("O1", "-O2", "O3", "O4", "-O5"))
bfi_items <- bfi[, 1:25]
bfi_complete <- na.omit(bfi_items)
rownames(bfi_complete) <- NULL
write_data(bfi_items, "bfi.csv")
write_data(bfi_complete, "bfi_complete.csv")
writeLines(c("# psych's keys of the bfi's five scales", "", keys_line(bfi_keys)), file.path(dir, "bfi.keys"))

write_case(bfi_complete, bfi_keys, "bfi_complete.json", "bfi_complete.csv")
write_case(bfi_items, bfi_keys, "bfi_listwise.json", "bfi.csv")
# A scale of two items, one of them reversed, beside a scale of three.
write_case(bfi_complete, list(pair = c("-A1", "A2"), outgoing = c("E3", "E4", "-E1")), "two_items.json",
           "bfi_complete.csv")

# Items on different ranges: the reflection is max + min over every analysed item (0 and 7 here),
# not per item and not over a column no scale uses.
set.seed(20261216)
mixed <- data.frame(X1 = sample(1:5, 12, TRUE), X2 = sample(1:5, 12, TRUE), X3 = sample(1:5, 12, TRUE),
                    X4 = sample(1:5, 12, TRUE), Y1 = c(0, 7, sample(0:7, 10, TRUE)), Z = 100)
mixed$X3 <- pmin(5, mixed$X1 + sample(0:1, 12, TRUE))
write_data(mixed, "mixed_range.csv")
write_case(mixed, list(s1 = c("X1", "-X2", "X3"), s2 = c("Y1", "-X4")), "mixed_range.json", "mixed_range.csv")
