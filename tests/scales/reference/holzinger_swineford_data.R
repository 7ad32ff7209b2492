#!/usr/bin/env Rscript
# Writes the data of the scales' model tests: lavaan's HolzingerSwineford1939 x1-x9 (301
# observations, every value in the fewest significant digits, 15 to 17, that read back as the same
# double) as fixtures/holzinger_swineford.csv, and its three scales of three items as
# fixtures/holzinger_swineford.keys. The expected figures of these data are those of
# tests/reliability/reference/model_fixtures.R (model_holzinger_swineford.json), made from the
# same values. Run from this folder's parent:
#   Rscript reference/holzinger_swineford_data.R
suppressMessages(library(lavaan))
data(HolzingerSwineford1939)
x <- HolzingerSwineford1939[, paste0("x", 1:9)]
stopifnot(nrow(x) == 301, all(complete.cases(x)))
shortest <- function(v) {
  for (digits in 15:17) {
    text <- sprintf(paste0("%.", digits, "g"), v)
    if (as.numeric(text) == v) return(text)
  }
}
lines <- c(paste(colnames(x), collapse = ","),
           apply(x, 1, function(r) paste(vapply(r, shortest, ""), collapse = ",")))
con <- file(file.path("fixtures", "holzinger_swineford.csv"), "wb")
writeLines(lines, con, sep = "\r\n")
close(con)
stopifnot(identical(unname(as.matrix(read.csv(file.path("fixtures", "holzinger_swineford.csv")))),
                    unname(as.matrix(x))))
writeLines(c("# HolzingerSwineford1939's three abilities, as lavaan's tutorial defines them",
             "visual: x1 x2 x3", "textual: x4 x5 x6", "speed: x7 x8 x9"),
           file.path("fixtures", "holzinger_swineford.keys"))
