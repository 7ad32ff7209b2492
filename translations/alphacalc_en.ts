<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>Documents</name>
    <message>
        <source>%1，%2 CI %3</source>
        <translation>%1, %2 CI %3</translation>
    </message>
    <message>
        <source>（%1）</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>%1，CFI = %2，RMSEA = %3，%4 CI %5</source>
        <translation>%1, CFI = %2, RMSEA = %3, %4 CI %5</translation>
    </message>
    <message>
        <source>注.</source>
        <translation>Note.</translation>
    </message>
    <message>
        <source>ja</source>
        <extracomment>The language code of this translation, as a document declares it (&quot;en&quot;).</extracomment>
        <translation>en</translation>
    </message>
    <message>
        <source>表 %1</source>
        <translation>Table %1</translation>
    </message>
    <message>
        <source>図 %1</source>
        <translation>Figure %1</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1項目の内的一貫性を，最尤法で推定した1因子モデル%2による McDonald の ω で推定した。%3，Cronbach の %4であった。</source>
        <translation>Internal consistency of the %1 items was estimated with McDonald&apos;s ω from a one-factor model fitted by maximum likelihood%2: %3; Cronbach&apos;s %4.</translation>
    </message>
    <message>
        <source>%1項目の内的一貫性を Cronbach の α で推定した。%2であった。</source>
        <translation>Internal consistency of the %1 items was estimated with Cronbach&apos;s α: %2.</translation>
    </message>
    <message>
        <source>尺度の統計量</source>
        <translation>Scale Statistics</translation>
    </message>
    <message>
        <source>統計量</source>
        <translation>Statistic</translation>
    </message>
    <message>
        <source>値</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>信頼性係数</source>
        <translation>Reliability Coefficients</translation>
    </message>
    <message>
        <source>係数</source>
        <translation>Coefficient</translation>
    </message>
    <message>
        <source>推定値</source>
        <translation>Estimate</translation>
    </message>
    <message>
        <source>標準化</source>
        <translation>Standardized</translation>
    </message>
    <message>
        <source>%1 CI</source>
        <translation>%1 CI</translation>
    </message>
    <message>
        <source>区間の方法</source>
        <translation>Interval</translation>
    </message>
    <message>
        <source> = %1。</source>
        <translation> = %1. </translation>
    </message>
    <message>
        <source>CI = 信頼区間。</source>
        <translation>CI = confidence interval.</translation>
    </message>
    <message>
        <source>逆転した項目: %1。</source>
        <translation> Items reversed: %1.</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>項目の統計量</source>
        <translation>Item Statistics</translation>
    </message>
    <message>
        <source>項目を除いた信頼性係数と第1主成分負荷</source>
        <translation>Reliability Without Each Item and First Principal Component Loadings</translation>
    </message>
    <message>
        <source>1因子モデルの推定値</source>
        <translation>One-Factor Model Estimates</translation>
    </message>
    <message>
        <source>項目分析</source>
        <translation>Item Analysis</translation>
    </message>
    <message>
        <source>尺度</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>尺度ごとの分析</source>
        <translation>Analysis by Scale</translation>
    </message>
    <message>
        <source>%1。</source>
        <translation> %1.</translation>
    </message>
    <message>
        <source>%1: %2。</source>
        <translation>%1: %2.</translation>
    </message>
    <message>
        <source>観測数</source>
        <translation>Observations</translation>
    </message>
</context>
<context>
    <name>Figures</name>
    <message>
        <source>%1 通りの折半%2</source>
        <translation>%1 splits%2</translation>
    </message>
    <message>
        <source> (標本)</source>
        <translation> (sampled)</translation>
    </message>
    <message>
        <source>α係数の %1% 信頼区間 (Feldt)</source>
        <translation>%1% CI for α (Feldt)</translation>
    </message>
    <message>
        <source>α係数の %1% 信頼区間 (Duhachek)</source>
        <translation>%1% CI for α (Duhachek)</translation>
    </message>
    <message>
        <source>Duhachek (漸近)</source>
        <translation>Duhachek (asymptotic)</translation>
    </message>
    <message>
        <source>ωの %1% 信頼区間 (デルタ法)</source>
        <translation>%1% CI for ω (delta method)</translation>
    </message>
    <message>
        <source>不適解 (区間なし)</source>
        <translation>Improper solution (no interval)</translation>
    </message>
    <message>
        <source>デルタ法</source>
        <translation>Delta method</translation>
    </message>
    <message>
        <source>項目数</source>
        <translation>Number of items</translation>
    </message>
    <message>
        <source>観測数</source>
        <translation>Number of observations</translation>
    </message>
    <message>
        <source>除外した観測数</source>
        <translation>Observations excluded</translation>
    </message>
    <message>
        <source>クロンバックのα係数</source>
        <translation>Cronbach&apos;s α</translation>
    </message>
    <message>
        <source>標準化α係数</source>
        <translation>Standardized α</translation>
    </message>
    <message>
        <source>項目間相関の平均</source>
        <translation>Mean inter-item correlation</translation>
    </message>
    <message>
        <source>尺度得点の平均</source>
        <translation>Scale mean</translation>
    </message>
    <message>
        <source>尺度得点の標準偏差</source>
        <translation>Scale SD</translation>
    </message>
    <message>
        <source>λ1</source>
        <translation>λ1</translation>
    </message>
    <message>
        <source>λ2</source>
        <translation>λ2</translation>
    </message>
    <message>
        <source>α係数 (λ3)</source>
        <translation>Cronbach&apos;s α (λ3)</translation>
    </message>
    <message>
        <source>λ4 (折半係数の最大)</source>
        <translation>λ4 (maximum split-half)</translation>
    </message>
    <message>
        <source>λ5</source>
        <translation>λ5</translation>
    </message>
    <message>
        <source>λ6</source>
        <translation>λ6</translation>
    </message>
    <message>
        <source>折半係数の最大</source>
        <translation>Maximum split-half</translation>
    </message>
    <message>
        <source>折半係数の最小 (β)</source>
        <translation>Minimum split-half (β)</translation>
    </message>
    <message>
        <source>折半係数の平均</source>
        <translation>Mean split-half</translation>
    </message>
    <message>
        <source>GLB</source>
        <translation>GLB</translation>
    </message>
    <message>
        <source>ω (全体)</source>
        <translation>ω total</translation>
    </message>
    <message>
        <source> (不適解)</source>
        <translation> (improper solution)</translation>
    </message>
    <message>
        <source>平均値</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>標準偏差</source>
        <translation>SD</translation>
    </message>
    <message>
        <source>項目-全体 r</source>
        <translation>Item-total r</translation>
    </message>
    <message>
        <source>修正済み r</source>
        <translation>Corrected r</translation>
    </message>
    <message>
        <source>削除時α係数</source>
        <translation>α if deleted</translation>
    </message>
    <message>
        <source>削除時標準化α</source>
        <translation>Std. α if del.</translation>
    </message>
    <message>
        <source>削除時ω</source>
        <translation>ω if deleted</translation>
    </message>
    <message>
        <source>削除時λ2</source>
        <translation>λ2 if deleted</translation>
    </message>
    <message>
        <source>削除時λ6</source>
        <translation>λ6 if deleted</translation>
    </message>
    <message>
        <source>削除時GLB</source>
        <translation>GLB if deleted</translation>
    </message>
    <message>
        <source>第1主成分負荷</source>
        <translation>PC1 loading</translation>
    </message>
    <message>
        <source>ω負荷量</source>
        <translation>ω loading</translation>
    </message>
    <message>
        <source>残差分散</source>
        <translation>Residual var.</translation>
    </message>
    <message>
        <source>項目</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>逆転</source>
        <translation>Reversed</translation>
    </message>
    <message>
        <source>ブートストラップ (%1 回, パーセンタイル法)</source>
        <translation>Bootstrap (%1 resamples, percentile)</translation>
    </message>
    <message>
        <source>ブートストラップ</source>
        <translation>Bootstrap</translation>
    </message>
    <message>
        <source> 下限</source>
        <translation> lower limit</translation>
    </message>
    <message>
        <source> 上限</source>
        <translation> upper limit</translation>
    </message>
    <message>
        <source>尺度得点 (%1) の%2</source>
        <translation>Scale score (%1): %2</translation>
    </message>
    <message>
        <source>項目の平均</source>
        <translation>mean of the items</translation>
    </message>
    <message>
        <source>項目の合計</source>
        <translation>sum of the items</translation>
    </message>
    <message>
        <source>平均</source>
        <translation>mean</translation>
    </message>
    <message>
        <source>欠測</source>
        <translation>Missing</translation>
    </message>
    <message>
        <source>欠測: %1</source>
        <translation>Missing: %1</translation>
    </message>
    <message>
        <source>回答の分布</source>
        <translation>Response frequencies</translation>
    </message>
    <message>
        <source>注: %1</source>
        <translation>Note: %1</translation>
    </message>
    <message>
        <source>折半法の係数 (λ4, β, 平均) は %1 通りの折半から求めました (すべての折半)</source>
        <translation>The split-half coefficients (λ4, β, mean) were computed from %1 splits (all splits)</translation>
    </message>
    <message>
        <source>折半法の係数 (λ4, β, 平均) は %1 通りの折半から求めました (標本)</source>
        <translation>The split-half coefficients (λ4, β, mean) were computed from %1 splits (sampled)</translation>
    </message>
    <message>
        <source>逆転した項目: %1</source>
        <translation>Reversed items: %1</translation>
    </message>
    <message>
        <source>逆転の提案 (元の項目の第1主成分への負荷量が負): %1 (適用済み)</source>
        <translation>Suggested reversals (original item loads negatively on the first principal component): %1 (applied)</translation>
    </message>
    <message>
        <source>逆転の提案 (元の項目の第1主成分への負荷量が負): %1</source>
        <translation>Suggested reversals (original item loads negatively on the first principal component): %1</translation>
    </message>
    <message>
        <source>回答の範囲</source>
        <translation>Response range</translation>
    </message>
    <message>
        <source>範囲外の回答の扱い</source>
        <translation>Out-of-range responses</translation>
    </message>
    <message>
        <source>範囲外の回答の数</source>
        <translation>Number out of range</translation>
    </message>
    <message>
        <source>欠測として扱う</source>
        <translation>Treated as missing</translation>
    </message>
    <message>
        <source>そのまま分析する</source>
        <translation>Analysed as they are</translation>
    </message>
    <message>
        <source>最初の %1 件を示します</source>
        <translation>The first %1 are shown</translation>
    </message>
    <message>
        <source>観測番号</source>
        <translation>Obs. no.</translation>
    </message>
    <message>
        <source>値</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>相関行列の固有値</source>
        <translation>Eigenvalues of the correlation matrix</translation>
    </message>
    <message>
        <source>1 を超える固有値の数</source>
        <translation>Number of eigenvalues greater than 1</translation>
    </message>
    <message>
        <source>係数</source>
        <translation>Coefficient</translation>
    </message>
    <message>
        <source>素点</source>
        <translation>Raw</translation>
    </message>
    <message>
        <source>標準化</source>
        <translation>Std.</translation>
    </message>
    <message>
        <source>下限 (%1%)</source>
        <translation>Lower (%1%)</translation>
    </message>
    <message>
        <source>上限 (%1%)</source>
        <translation>Upper (%1%)</translation>
    </message>
    <message>
        <source>区間の方法</source>
        <translation>Interval method</translation>
    </message>
    <message>
        <source>項目分析</source>
        <translation>Item analysis</translation>
    </message>
    <message>
        <source>信頼性係数</source>
        <translation>Reliability coefficients</translation>
    </message>
    <message>
        <source>リストワイズ</source>
        <translation>Listwise</translation>
    </message>
    <message>
        <source>ペアワイズ</source>
        <translation>Pairwise</translation>
    </message>
    <message>
        <source>完全情報最尤法</source>
        <translation>Full-information maximum likelihood</translation>
    </message>
    <message>
        <source>欠測値の扱い</source>
        <translation>Missing answers</translation>
    </message>
    <message>
        <source>2 項目に答えた回答者の最少数</source>
        <translation>Fewest respondents answering two items</translation>
    </message>
    <message>
        <source>欠測パターン数</source>
        <translation>Missing-data patterns</translation>
    </message>
    <message>
        <source>項目ごとの回答数</source>
        <translation>Answers per item</translation>
    </message>
    <message>
        <source>%1 [%2]</source>
        <translation>%1 [%2]</translation>
    </message>
    <message>
        <source>モデル</source>
        <translation>Models</translation>
    </message>
    <message>
        <source>χ²</source>
        <translation>χ²</translation>
    </message>
    <message>
        <source>自由度</source>
        <translation>df</translation>
    </message>
    <message>
        <source>χ² の p 値</source>
        <translation>p of χ²</translation>
    </message>
    <message>
        <source>CFI</source>
        <translation>CFI</translation>
    </message>
    <message>
        <source>TLI</source>
        <translation>TLI</translation>
    </message>
    <message>
        <source>RMSEA</source>
        <translation>RMSEA</translation>
    </message>
    <message>
        <source>RMSEA の 90% 信頼区間</source>
        <translation>90% CI of RMSEA</translation>
    </message>
    <message>
        <source>RMSEA ≤ 0.05 の p 値</source>
        <translation>p of RMSEA ≤ 0.05</translation>
    </message>
    <message>
        <source>SRMR</source>
        <translation>SRMR</translation>
    </message>
    <message>
        <source>群因子の数</source>
        <translation>Group factors</translation>
    </message>
    <message>
        <source>ωh (階層的 ω)</source>
        <translation>ωh (omega hierarchical)</translation>
    </message>
    <message>
        <source>ECV (一般因子の共通分散の割合)</source>
        <translation>ECV (general factor&apos;s share of common variance)</translation>
    </message>
    <message>
        <source>残差相関</source>
        <translation>Residual r</translation>
    </message>
    <message>
        <source>ω のモデルの適合度 (%1)</source>
        <translation>Fit of ω&apos;s model (%1)</translation>
    </message>
    <message>
        <source>階層的 ω (%1)</source>
        <translation>Omega hierarchical (%1)</translation>
    </message>
    <message>
        <source>一般因子</source>
        <translation>General</translation>
    </message>
    <message>
        <source>因子</source>
        <translation>Factor</translation>
    </message>
    <message>
        <source>ω (一般因子)</source>
        <translation>ω (general)</translation>
    </message>
    <message>
        <source>ω (群因子)</source>
        <translation>ω (group)</translation>
    </message>
    <message>
        <source>残差相関の大きい項目の組 ＝</source>
        <translation>Item pairs with the largest residual correlations =</translation>
    </message>
    <message>
        <source>順序α係数</source>
        <translation>Ordinal alpha</translation>
    </message>
    <message>
        <source>順序λ2</source>
        <translation>Ordinal λ2</translation>
    </message>
    <message>
        <source>順序λ6</source>
        <translation>Ordinal λ6</translation>
    </message>
    <message>
        <source>順序GLB</source>
        <translation>Ordinal GLB</translation>
    </message>
    <message>
        <source>カテゴリカルω</source>
        <translation>Categorical ω</translation>
    </message>
    <message>
        <source>潜在反応のω</source>
        <translation>ω of the latent responses</translation>
    </message>
    <message>
        <source>順序尺度の信頼性係数 (ポリコリック相関)</source>
        <translation>Ordinal reliability (polychoric correlations)</translation>
    </message>
    <message>
        <source>順序尺度</source>
        <translation>Ordinal</translation>
    </message>
</context>
<context>
    <name>ItemAnalysis</name>
    <message>
        <source>逆転する項目 &quot;%1&quot; がありません</source>
        <translation>There is no item &quot;%1&quot; to reverse</translation>
    </message>
    <message>
        <source>α係数の信頼区間 (Feldt) </source>
        <translation>the confidence interval for α (Feldt)</translation>
    </message>
    <message>
        <source>α係数の信頼区間 (Duhachek) </source>
        <translation>the confidence interval for α (Duhachek)</translation>
    </message>
    <message>
        <source>ωの信頼区間 (デルタ法) </source>
        <translation>the confidence interval for ω (delta method)</translation>
    </message>
    <message>
        <source>分析する値がありません。ワークシートに値を入力するか、データファイルを開いてください</source>
        <translation>There are no values to analyse. Enter values in the worksheet or open a data file</translation>
    </message>
    <message>
        <source>観測 %1 の変数「%2」(第 %3 変数) のセルが空です</source>
        <translation>Observation %1 has an empty cell for variable &quot;%2&quot; (variable %3)</translation>
    </message>
    <message>
        <source>項目分析には 2 つ以上の項目が要ります (項目: %1)</source>
        <translation>An item analysis needs two items or more (items: %1)</translation>
    </message>
    <message>
        <source>項目「%1」の回答は %2 種類あります。順序尺度の係数 (ポリコリック相関) は回答が %3 種類までの項目で求めます</source>
        <translation>Item &quot;%1&quot; has %2 different answers. The ordinal coefficients (polychoric correlations) take items of at most %3 answers</translation>
    </message>
    <message>
        <source>順序尺度の係数 (ポリコリック相関) は欠測のない観測で求めます (空のセルはリストワイズ削除で除いてください)</source>
        <translation>The ordinal coefficients (polychoric correlations) take complete observations (leave the empty cells out by listwise deletion)</translation>
    </message>
</context>
<context>
    <name>ItemReport</name>
    <message>
        <source>信頼性係数 ＝</source>
        <translation>Reliability coefficients =</translation>
    </message>
    <message>
        <source>素点</source>
        <translation>Raw</translation>
    </message>
    <message>
        <source>標準化</source>
        <translation>Std.</translation>
    </message>
    <message>
        <source>折半の数 = </source>
        <translation>Number of splits = </translation>
    </message>
    <message>
        <source> (すべての折半)</source>
        <translation> (all splits)</translation>
    </message>
    <message>
        <source> (標本)</source>
        <translation> (sampled)</translation>
    </message>
    <message>
        <source>ブートストラップ信頼区間 (%1 回, シード %2, %3%) ＝</source>
        <translation>Bootstrap confidence intervals (%1 resamples, seed %2, %3%) =</translation>
    </message>
    <message>
        <source>項目ごとの信頼性 ＝</source>
        <translation>Reliability by item =</translation>
    </message>
    <message>
        <source>逆転した項目 ＝</source>
        <translation>Reversed items =</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>None</translation>
    </message>
    <message>
        <source>回答の分布 (割合) ＝</source>
        <translation>Response frequencies (proportions) =</translation>
    </message>
    <message>
        <source>  (値が 10 種類を超えます)</source>
        <translation>  (more than 10 distinct values)</translation>
    </message>
    <message>
        <source>注 ＝</source>
        <translation>Notes =</translation>
    </message>
    <message>
        <source>項目分析 ＝</source>
        <translation>Item analysis =</translation>
    </message>
    <message>
        <source>項目統計量 ＝</source>
        <translation>Item statistics =</translation>
    </message>
    <message>
        <source>逆転項目の可能性 (第1主成分の負荷量が負) ＝</source>
        <translation>Possibly reversed items (negative loading on the first principal component) =</translation>
    </message>
    <message>
        <source>削除するとα係数が上がる項目 (削除時α係数) ＝</source>
        <translation>Items whose deletion raises α (α if item deleted) =</translation>
    </message>
    <message>
        <source>順序尺度の係数のブートストラップ信頼区間 (%1 回, シード %2, %3%) ＝</source>
        <translation>Bootstrap intervals of the ordinal coefficients (%1 resamples, seed %2, %3%) =</translation>
    </message>
    <message>
        <source>閾値 ＝</source>
        <translation>Thresholds =</translation>
    </message>
    <message>
        <source>ポリコリック相関行列 ＝</source>
        <translation>Polychoric correlations =</translation>
    </message>
    <message>
        <source>順序尺度の注 ＝</source>
        <translation>Notes on the ordinal coefficients =</translation>
    </message>
    <message>
        <source>ブートストラップ下限</source>
        <translation>Bootstrap lower</translation>
    </message>
    <message>
        <source>ブートストラップ上限</source>
        <translation>Bootstrap upper</translation>
    </message>
    <message>
        <source>閾値</source>
        <translation>Thresholds</translation>
    </message>
    <message>
        <source>ポリコリック相関行列</source>
        <translation>Polychoric correlations</translation>
    </message>
</context>
<context>
    <name>Number words</name>
    <message>
        <source>0</source>
        <translation>zero</translation>
    </message>
    <message>
        <source>1</source>
        <translation>one</translation>
    </message>
    <message>
        <source>2</source>
        <translation>two</translation>
    </message>
    <message>
        <source>3</source>
        <translation>three</translation>
    </message>
    <message>
        <source>4</source>
        <translation>four</translation>
    </message>
    <message>
        <source>5</source>
        <translation>five</translation>
    </message>
    <message>
        <source>6</source>
        <translation>six</translation>
    </message>
    <message>
        <source>7</source>
        <translation>seven</translation>
    </message>
    <message>
        <source>8</source>
        <translation>eight</translation>
    </message>
    <message>
        <source>9</source>
        <translation>nine</translation>
    </message>
</context>
<context>
    <name>ScaleKeys</name>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>尺度の定義は「名前: 項目 項目 -項目 …」の形で書きます</source>
        <translation>Write a scale definition as &quot;name: item item -item …&quot;</translation>
    </message>
    <message>
        <source>尺度の名前がありません</source>
        <translation>The scale has no name</translation>
    </message>
    <message>
        <source>項目 &quot;%1&quot; が尺度 &quot;%2&quot; に 2 回あります</source>
        <translation>Item &quot;%1&quot; appears twice in scale &quot;%2&quot;</translation>
    </message>
    <message>
        <source>尺度 &quot;%1&quot; の項目が 2 つ未満です</source>
        <translation>Scale &quot;%1&quot; has fewer than two items</translation>
    </message>
    <message>
        <source>引用符 &quot; が閉じていません</source>
        <translation>A quotation mark &quot; is not closed</translation>
    </message>
    <message>
        <source>尺度名 &quot;%1&quot; は %2 でも使われています</source>
        <translation>The scale name &quot;%1&quot; is already used (%2)</translation>
    </message>
    <message>
        <source>尺度が 1 つも定義されていません</source>
        <translation>No scale is defined</translation>
    </message>
    <message>
        <source>%1 行目</source>
        <translation>Line %1</translation>
    </message>
    <message>
        <source>--scale %1 番目</source>
        <translation>--scale no. %1</translation>
    </message>
    <message>
        <source>UTF-8 として読めないバイトがあります</source>
        <translation>Some bytes cannot be read as UTF-8</translation>
    </message>
    <message>
        <source>項目 &quot;%1&quot; はデータの変数ラベルにありません</source>
        <translation>Item &quot;%1&quot; is not among the variable labels of the data</translation>
    </message>
    <message>
        <source>変数ラベル &quot;%1&quot; の列が 2 つ以上あります</source>
        <translation>More than one column has the variable label &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>ScaleReport</name>
    <message>
        <source>尺度</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>得点の平均</source>
        <translation>Score mean</translation>
    </message>
    <message>
        <source>得点の標準偏差</source>
        <translation>Score SD</translation>
    </message>
    <message>
        <source>尺度得点の相関</source>
        <translation>Correlations of scale scores</translation>
    </message>
    <message>
        <source>希薄化を修正した尺度得点の相関 (対角はα係数)</source>
        <translation>Scale score correlations corrected for attenuation (α on the diagonal)</translation>
    </message>
    <message>
        <source>項目と尺度得点の相関</source>
        <translation>Item-scale correlations</translation>
    </message>
    <message>
        <source>尺度ごとの分析 ＝</source>
        <translation>Analysis by scale =</translation>
    </message>
    <message>
        <source>尺度の数 =</source>
        <translation>Number of scales =</translation>
    </message>
    <message>
        <source>観測数 =</source>
        <translation>Number of observations =</translation>
    </message>
    <message>
        <source>尺度得点 = %1</source>
        <translation>Scale score = %1</translation>
    </message>
    <message>
        <source>項目の平均</source>
        <translation>mean of the items</translation>
    </message>
    <message>
        <source>項目の合計</source>
        <translation>sum of the items</translation>
    </message>
    <message>
        <source>逆転項目 = (最大値 + 最小値) − 値、最大値 + 最小値 = %1</source>
        <translation>Reversed item = (maximum + minimum) − value, maximum + minimum = %1</translation>
    </message>
    <message>
        <source>尺度 ＝</source>
        <translation>Scales =</translation>
    </message>
    <message>
        <source>尺度 ＝ %1</source>
        <translation>Scale = %1</translation>
    </message>
    <message>
        <source>尺度得点</source>
        <translation>Scale scores</translation>
    </message>
    <message>
        <source>一部の項目だけによる得点</source>
        <translation>Scores on fewer than all items</translation>
    </message>
    <message>
        <source>双因子・高次因子モデル</source>
        <translation>Bifactor and higher-order models</translation>
    </message>
</context>
<context>
    <name>ScaleScores</name>
    <message>
        <source>ワークシートの観測の数が分析したときと違います (分析 %1, いま %2)。尺度ごとの分析をやり直してください</source>
        <translation>The worksheet&apos;s number of observations differs from the analysis (%1 analysed, %2 now). Run the analysis by scale again</translation>
    </message>
</context>
<context>
    <name>alphacalc::ChoiceDialog</name>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>alphacalc::Cli</name>
    <message>
        <source>%1 の値が正しくありません</source>
        <translation>%1 needs one of its values</translation>
    </message>
    <message>
        <source>%1 は --matrix ではなくデータファイルに使います</source>
        <translation>%1 needs a data file, not --matrix</translation>
    </message>
    <message>
        <source>--decimal には 1 文字を指定してください</source>
        <translation>--decimal takes one character</translation>
    </message>
    <message>
        <source>不明な文字コード: %1</source>
        <translation>unknown encoding: %1</translation>
    </message>
    <message>
        <source>不明なオプション: %1</source>
        <translation>unknown option: %1</translation>
    </message>
    <message>
        <source>%1 には値が必要です</source>
        <translation>%1 needs a value</translation>
    </message>
    <message>
        <source>%1 には決められた値のどれかが必要です</source>
        <translation>%1 needs one of its values</translation>
    </message>
    <message>
        <source>scales には --keys か --scale のどちらか一方を指定してください</source>
        <translation>scales takes either --keys or --scale</translation>
    </message>
    <message>
        <source>--out-of-range は --range と一緒に使います</source>
        <translation>--out-of-range goes with --range</translation>
    </message>
    <message>
        <source>--bootstrap と --seed は一緒に指定してください</source>
        <translation>--bootstrap and --seed go together</translation>
    </message>
    <message>
        <source>--ordinal は欠測のない観測に使います (--missing error または listwise)</source>
        <translation>--ordinal takes complete observations (--missing error or listwise)</translation>
    </message>
    <message>
        <source>--polychoric-correction は --ordinal と一緒に使います</source>
        <translation>--polychoric-correction goes with --ordinal</translation>
    </message>
</context>
<context>
    <name>alphacalc::DataFiles</name>
    <message>
        <source>ファイル %1 を読み込めません: %2</source>
        <translation>Cannot read the file %1: %2</translation>
    </message>
    <message>
        <source>ファイル %1 にはシートがありません（シートを選べるのは .xlsx と .ods のファイルです）</source>
        <translation>The file %1 has no sheets (a sheet can be chosen in .xlsx and .ods files)</translation>
    </message>
    <message>
        <source>SPSS データ (*.sav)|*.sav</source>
        <translation>SPSS data (*.sav)|*.sav</translation>
    </message>
    <message>
        <source>SPSS 圧縮データ (*.zsav)|*.zsav</source>
        <translation>SPSS compressed data (*.zsav)|*.zsav</translation>
    </message>
    <message>
        <source>SPSS ポータブル (*.por)|*.por</source>
        <translation>SPSS portable (*.por)|*.por</translation>
    </message>
    <message>
        <source>Stata データ (*.dta)|*.dta</source>
        <translation>Stata data (*.dta)|*.dta</translation>
    </message>
    <message>
        <source>SAS データセット (*.sas7bdat)|*.sas7bdat</source>
        <translation>SAS data set (*.sas7bdat)|*.sas7bdat</translation>
    </message>
    <message>
        <source>SAS 転送ファイル (*.xpt)|*.xpt</source>
        <translation>SAS transport file (*.xpt)|*.xpt</translation>
    </message>
    <message>
        <source>Excel ブック (*.xlsx)|*.xlsx</source>
        <translation>Excel workbook (*.xlsx)|*.xlsx</translation>
    </message>
    <message>
        <source>OpenDocument スプレッドシート (*.ods)|*.ods</source>
        <translation>OpenDocument spreadsheet (*.ods)|*.ods</translation>
    </message>
    <message>
        <source>対応するすべてのファイル|</source>
        <translation>All supported files|</translation>
    </message>
    <message>
        <source>列が多すぎます</source>
        <translation>Too many columns</translation>
    </message>
    <message>
        <source>行が多すぎます</source>
        <translation>Too many rows</translation>
    </message>
    <message>
        <source>シートがありません</source>
        <translation>There are no sheets</translation>
    </message>
    <message>
        <source>シート「%1」がありません</source>
        <translation>There is no sheet “%1”</translation>
    </message>
    <message>
        <source>ファイルが途中で終わっているか、壊れています</source>
        <translation>The file ends early or is damaged</translation>
    </message>
    <message>
        <source>メモリが不足しています</source>
        <translation>Out of memory</translation>
    </message>
    <message>
        <source>変数または観測値の数がワークシートに入りません</source>
        <translation>The worksheet cannot hold so many variables or observations</translation>
    </message>
    <message>
        <source>この圧縮方式には対応していません</source>
        <translation>This compression is not supported</translation>
    </message>
    <message>
        <source>文字コードを変換できません</source>
        <translation>The text encoding cannot be converted</translation>
    </message>
    <message>
        <source>このバージョンのファイル形式には対応していません</source>
        <translation>This version of the file format is not supported</translation>
    </message>
    <message>
        <source>ファイルの形式が正しくないか、壊れています</source>
        <translation>The file&apos;s format is wrong or the file is damaged</translation>
    </message>
    <message>
        <source>%1 行目の引用符 (&quot;) で始まるフィールドが閉じられないまま、ファイルが終わっています</source>
        <translation>The file ends inside the field that begins with a quote (&quot;) on line %1</translation>
    </message>
    <message>
        <source>ZIP 形式のファイルではないか、途中で終わっています</source>
        <translation>Not a ZIP file, or it ends early</translation>
    </message>
    <message>
        <source>%1 がありません</source>
        <translation>%1 is missing</translation>
    </message>
    <message>
        <source>%1 を展開できません</source>
        <translation>%1 cannot be decompressed</translation>
    </message>
    <message>
        <source>%1 が壊れています</source>
        <translation>%1 is damaged</translation>
    </message>
    <message>
        <source>%1 の XML が正しくありません（%2 行）</source>
        <translation>The XML of %1 is not well-formed (line %2)</translation>
    </message>
    <message>
        <source>%1 が途中で終わっています</source>
        <translation>%1 ends early</translation>
    </message>
    <message>
        <source>%1 に文書型宣言 (DOCTYPE) があります</source>
        <translation>%1 has a document type declaration (DOCTYPE)</translation>
    </message>
    <message>
        <source>%1 の XML に %2 MiB を超えるタグかコメントがあります（%3 行）</source>
        <translation>The XML of %1 has a tag or comment longer than %2 MiB (line %3)</translation>
    </message>
    <message>
        <source>Excel ファイルを作れません (%1)</source>
        <translation>Cannot make the Excel file (%1)</translation>
    </message>
    <message>
        <source>Excel のシートに入るのは %1 変数、%2 観測値までです</source>
        <translation>An Excel sheet holds at most %1 variables and %2 observations</translation>
    </message>
    <message>
        <source>データ</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>シート「%1」の XML が見つかりません</source>
        <translation>The XML of the sheet “%1” is missing</translation>
    </message>
    <message>
        <source>セル %1 の列が正しくありません</source>
        <translation>The column of the cell %1 is wrong</translation>
    </message>
    <message>
        <source>行番号 %1 が正しくありません</source>
        <translation>The row number %1 is wrong</translation>
    </message>
    <message>
        <source>共有文字列 %1 がありません</source>
        <translation>There is no shared string %1</translation>
    </message>
</context>
<context>
    <name>alphacalc::DimensionalityView</name>
    <message>
        <source>%1の適合度</source>
        <translation>Fit of the %1</translation>
    </message>
</context>
<context>
    <name>alphacalc::DocumentExport</name>
    <message>
        <source>名前の末尾が .docx, .odt, .html, .pdf のいずれでもないため、文書を保存できません: %1</source>
        <translation>The document cannot be saved: its name ends in none of .docx, .odt, .html, .pdf: %1</translation>
    </message>
    <message>
        <source>Word 文書</source>
        <translation>Word document</translation>
    </message>
    <message>
        <source>OpenDocument テキスト</source>
        <translation>OpenDocument text</translation>
    </message>
</context>
<context>
    <name>alphacalc::Errors</name>
    <message>
        <source>不正な浮動小数点数演算命令</source>
        <translation>Invalid floating-point operation</translation>
    </message>
    <message>
        <source>0 による浮動小数点数除算</source>
        <translation>Floating-point division by zero</translation>
    </message>
    <message>
        <source>浮動小数点数のオーバーフロー</source>
        <translation>Floating-point overflow</translation>
    </message>
    <message>
        <source>ファイルが見つかりません</source>
        <translation>File not found</translation>
    </message>
    <message>
        <source>不正なファイル名 - </source>
        <translation>Invalid file name - </translation>
    </message>
    <message>
        <source>開かれたファイルが多すぎます。</source>
        <translation>Too many open files.</translation>
    </message>
    <message>
        <source>ファイルへのアクセスが拒否されました</source>
        <translation>File access denied</translation>
    </message>
    <message>
        <source>入力値が数値ではありません</source>
        <translation>The input is not a number</translation>
    </message>
    <message>
        <source>I/O エラー (%1)</source>
        <translation>I/O error (%1)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; は浮動小数点数ではありません</source>
        <translation>&apos;%1&apos; is not a floating-point number</translation>
    </message>
    <message>
        <source>コメントが「*/」で始まる行で閉じられないまま、ファイルが終わっています</source>
        <translation>The file ends before a line beginning with “*/” closes the comment</translation>
    </message>
</context>
<context>
    <name>alphacalc::ItemAnalysisWindow</name>
    <message>
        <source>%1 のパーセンタイル区間を求めます</source>
        <translation>Percentile intervals for %1</translation>
    </message>
    <message>
        <source>項目分析...</source>
        <translation>Item analysis...</translation>
    </message>
    <message>
        <source>項目分析には 2 つ以上の列が要ります。列の見出しを Ctrl+クリックして列を加えてください</source>
        <translation>Item analysis needs two or more columns. Ctrl+click column headers to add columns</translation>
    </message>
    <message>
        <source>項目を削除したときのα係数</source>
        <translation>Cronbach&apos;s α if item deleted</translation>
    </message>
    <message>
        <source>削除時α係数</source>
        <translation>α if deleted</translation>
    </message>
    <message>
        <source>削除するとα係数が上がる項目</source>
        <translation>Items whose deletion raises α</translation>
    </message>
    <message>
        <source>尺度のα係数</source>
        <translation>Scale α</translation>
    </message>
    <message>
        <source>項目を削除したときのω係数</source>
        <translation>ω if item deleted</translation>
    </message>
    <message>
        <source>削除時ω係数</source>
        <translation>ω if deleted</translation>
    </message>
    <message>
        <source>削除するとω係数が上がる項目</source>
        <translation>Items whose deletion raises ω</translation>
    </message>
    <message>
        <source>尺度のω係数</source>
        <translation>Scale ω</translation>
    </message>
    <message>
        <source>項目が %1 を超えるため、項目を削除したときのω係数は計算していません</source>
        <translation>With more than %1 items, ω if item deleted is not computed</translation>
    </message>
    <message>
        <source>第1主成分への負荷量</source>
        <translation>Loadings on the first principal component</translation>
    </message>
    <message>
        <source>負荷量</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>負の負荷量 (逆転項目の可能性)</source>
        <translation>Negative loading (possibly reversed item)</translation>
    </message>
    <message>
        <source>ゼロ</source>
        <translation>Zero</translation>
    </message>
    <message>
        <source>相関行列の固有値 (スクリープロット)</source>
        <translation>Eigenvalues of the correlation matrix (scree plot)</translation>
    </message>
    <message>
        <source>固有値</source>
        <translation>Eigenvalue</translation>
    </message>
    <message>
        <source>固有値 1</source>
        <translation>Eigenvalue 1</translation>
    </message>
    <message>
        <source>この窓にはデータの写しがないため、分析し直せません</source>
        <translation>This window holds no copy of the data, so it cannot analyse again</translation>
    </message>
    <message>
        <source>ブートストラップの実行中は使えません</source>
        <translation>Not available while the bootstrap is running</translation>
    </message>
    <message>
        <source>空のセルがあれば分析しない</source>
        <translation>Stop if any cell is empty</translation>
    </message>
    <message>
        <source>空のセルは、数値でない値と同じく誤りとして知らせます</source>
        <translation>Empty cells are reported as errors, as non-numeric values are</translation>
    </message>
    <message>
        <source>リストワイズ削除</source>
        <translation>Listwise deletion</translation>
    </message>
    <message>
        <source>空のセルがある観測を除いて分析します</source>
        <translation>Observations with empty cells are left out of the analysis</translation>
    </message>
    <message>
        <source>項目分析</source>
        <translation>Item analysis</translation>
    </message>
    <message>
        <source>分析の設定</source>
        <translation>Analysis settings</translation>
    </message>
    <message>
        <source>信頼区間の水準 (Feldt, Duhachek, デルタ法, ブートストラップ)</source>
        <translation>Confidence level of the intervals (Feldt, Duhachek, delta method, bootstrap)</translation>
    </message>
    <message>
        <source>回答の範囲</source>
        <translation>Response range</translation>
    </message>
    <message>
        <source>範囲の外の回答を一覧にします。逆転は (最大 + 最小) − 値 の最大と最小にこの範囲の両端を使います</source>
        <translation>Lists the responses outside the range. Reversal, (maximum + minimum) − value, takes its maximum and minimum from the ends of this range</translation>
    </message>
    <message>
        <source>範囲外の回答を欠測とする</source>
        <translation>Treat out-of-range responses as missing</translation>
    </message>
    <message>
        <source>～</source>
        <translation>to</translation>
    </message>
    <message>
        <source>信頼区間:</source>
        <translation>Confidence level:</translation>
    </message>
    <message>
        <source>欠測値:</source>
        <translation>Missing values:</translation>
    </message>
    <message>
        <source>表示</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>表に示す小数の桁数 (コピーと保存はすべての桁)</source>
        <translation>Decimal places shown in the tables (copies and saved files keep all digits)</translation>
    </message>
    <message>
        <source>項目の合計</source>
        <translation>sum of the items</translation>
    </message>
    <message>
        <source>項目の平均</source>
        <translation>mean of the items</translation>
    </message>
    <message>
        <source>尺度得点の平均と標準偏差を、項目の合計と平均のどちらで示すか</source>
        <translation>Whether the scale mean and SD are given for the sum or the mean of the items</translation>
    </message>
    <message>
        <source>信頼性係数</source>
        <translation>Coefficients</translation>
    </message>
    <message>
        <source>注</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>項目</source>
        <translation>Items</translation>
    </message>
    <message>
        <source>回答の分布</source>
        <translation>Frequencies</translation>
    </message>
    <message>
        <source>図</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>小数の桁数:</source>
        <translation>Decimals:</translation>
    </message>
    <message>
        <source>尺度得点:</source>
        <translation>Scale score:</translation>
    </message>
    <message>
        <source>ブートストラップ</source>
        <translation>Bootstrap</translation>
    </message>
    <message>
        <source>中止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>リサンプル数:</source>
        <translation>Resamples:</translation>
    </message>
    <message>
        <source>乱数の種:</source>
        <translation>Seed:</translation>
    </message>
    <message>
        <source>逆転の提案を適用</source>
        <translation>Apply suggested reversals</translation>
    </message>
    <message>
        <source>固有値 (スクリープロット)</source>
        <translation>Eigenvalues (scree plot)</translation>
    </message>
    <message>
        <source>図:</source>
        <translation>Chart:</translation>
    </message>
    <message>
        <source>範囲外の回答</source>
        <translation>Out of range</translation>
    </message>
    <message>
        <source>表をコピー</source>
        <translation>Copy table</translation>
    </message>
    <message>
        <source>保存...</source>
        <translation>Save...</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>係数</source>
        <translation>Coefficient</translation>
    </message>
    <message>
        <source>素点</source>
        <translation>Raw</translation>
    </message>
    <message>
        <source>標準化</source>
        <translation>Std.</translation>
    </message>
    <message>
        <source>%1% 区間 (%2)</source>
        <translation>%1% CI (%2)</translation>
    </message>
    <message>
        <source>%1 ～ %2</source>
        <translation>%1 to %2</translation>
    </message>
    <message>
        <source>この項目を削除するとα係数が上がります</source>
        <translation>Deleting this item raises α</translation>
    </message>
    <message>
        <source>逆転項目の可能性</source>
        <translation>Possibly reversed item</translation>
    </message>
    <message>
        <source>チェックすると逆転して分析します</source>
        <translation>Check to reverse the item for the analysis</translation>
    </message>
    <message>
        <source>%1 (逆転)</source>
        <translation>%1 (reversed)</translation>
    </message>
    <message>
        <source>欠測</source>
        <translation>Missing</translation>
    </message>
    <message>
        <source>値が %1 種類を超えるため、回答の割合は数えません</source>
        <translation>With more than %1 distinct values, response proportions are not counted</translation>
    </message>
    <message>
        <source>回答の範囲 %1 の外の回答はありません</source>
        <translation>No responses lie outside the response range %1</translation>
    </message>
    <message>
        <source>回答の範囲 %1 の外の回答が %2 件あります (欠測として扱いました)。一覧は「範囲外の回答」のタブにあります</source>
        <translation>%2 responses lie outside the response range %1 (treated as missing). The &quot;Out of range&quot; tab lists them</translation>
    </message>
    <message>
        <source>回答の範囲 %1 の外の回答が %2 件あります (欠測として扱いました)。一覧は「範囲外の回答」のタブにあります (%3)</source>
        <translation>%2 responses lie outside the response range %1 (treated as missing). The &quot;Out of range&quot; tab lists them (%3)</translation>
    </message>
    <message>
        <source>回答の範囲 %1 の外の回答が %2 件あります (そのまま分析しました)。一覧は「範囲外の回答」のタブにあります</source>
        <translation>%2 responses lie outside the response range %1 (analysed as they are). The &quot;Out of range&quot; tab lists them</translation>
    </message>
    <message>
        <source>回答の範囲 %1 の外の回答が %2 件あります (そのまま分析しました)。一覧は「範囲外の回答」のタブにあります (%3)</source>
        <translation>%2 responses lie outside the response range %1 (analysed as they are). The &quot;Out of range&quot; tab lists them (%3)</translation>
    </message>
    <message>
        <source>第1主成分への負荷量が負の項目がないため、逆転の提案はありません</source>
        <translation>No item loads negatively on the first principal component, so no reversal is suggested</translation>
    </message>
    <message>
        <source>提案どおりに逆転してあります</source>
        <translation>The suggested reversals are applied</translation>
    </message>
    <message>
        <source>第1主成分への負荷量が負の項目 (%1) を逆転します</source>
        <translation>Reverses the items that load negatively on the first principal component (%1)</translation>
    </message>
    <message>
        <source>実行中です。中止で止められます</source>
        <translation>Running. Click Stop to cancel</translation>
    </message>
    <message>
        <source>回答の範囲の下限が上限より大きくなっています</source>
        <translation>The lower end of the response range is greater than the upper end</translation>
    </message>
    <message>
        <source>ブートストラップに失敗しました</source>
        <translation>The bootstrap failed</translation>
    </message>
    <message>
        <source>テキスト</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Excel ブック</source>
        <translation>Excel workbook</translation>
    </message>
    <message>
        <source>項目分析の保存</source>
        <translation>Save item analysis</translation>
    </message>
    <message>
        <source>図を保存...</source>
        <translation>Save chart...</translation>
    </message>
    <message>
        <source>文書に保存...</source>
        <translation>Save as document...</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;</source>
        <comment>the room between two figures of a line</comment>
        <translation>    </translation>
    </message>
    <message>
        <source>文書の保存</source>
        <translation>Save document</translation>
    </message>
    <message>
        <source>ペアワイズ</source>
        <translation>Pairwise</translation>
    </message>
    <message>
        <source>共分散ごとに、両方の項目に答えた観測から求めます (psych の alpha と同じ)</source>
        <translation>Each covariance from the observations that answered both items (as psych&apos;s alpha)</translation>
    </message>
    <message>
        <source>完全情報最尤法</source>
        <translation>Full-information maximum likelihood</translation>
    </message>
    <message>
        <source>すべての回答から最尤法で平均と共分散を推定し、ω も同じく推定します</source>
        <translation>Means and covariances by maximum likelihood from every answer, ω fitted the same way</translation>
    </message>
    <message>
        <source>%1。
空のセルをどう扱って分析しますか?</source>
        <translation>%1.
How should the empty cells be taken?</translation>
    </message>
    <message>
        <source>次元性</source>
        <translation>Dimensionality</translation>
    </message>
    <message>
        <source>分析に失敗しました</source>
        <translation>The analysis failed</translation>
    </message>
</context>
<context>
    <name>alphacalc::ItemChart</name>
    <message>
        <source>成分</source>
        <translation>Component</translation>
    </message>
    <message>
        <source>項目</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>表示できる値がありません</source>
        <translation>No values to show</translation>
    </message>
    <message>
        <source>名前の末尾が .png, .svg, .pdf のいずれでもないため、図を保存できません: %1</source>
        <translation>The chart cannot be saved: its name ends in none of .png, .svg, .pdf: %1</translation>
    </message>
    <message>
        <source>PNG 画像</source>
        <translation>PNG image</translation>
    </message>
    <message>
        <source>SVG 画像</source>
        <translation>SVG image</translation>
    </message>
    <message>
        <source>図の保存</source>
        <translation>Save chart</translation>
    </message>
</context>
<context>
    <name>alphacalc::Messages</name>
    <message>
        <source>はい</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>いいえ</source>
        <translation>No</translation>
    </message>
    <message>
        <source>予期しないエラー</source>
        <translation>Unexpected error</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>alphacalc::Notes</name>
    <message>
        <source>項目が %1 を超えるため、α係数のほかの信頼性係数は計算しません</source>
        <translation>With more than %1 items, no reliability coefficient other than Cronbach&apos;s alpha is computed</translation>
    </message>
    <message>
        <source>項目が %1 を超えるため、折半係数、GLB、ω と項目を削除したときの λ6、ω、GLB は計算しません</source>
        <translation>With more than %1 items, the split-half coefficients, the GLB and ω are not computed, nor λ6, ω and the GLB if an item is deleted</translation>
    </message>
    <message>
        <source>項目が %1 を超えるため、項目を削除したときの ω と GLB は計算しません</source>
        <translation>With more than %1 items, ω and the GLB if an item is deleted are not computed</translation>
    </message>
    <message>
        <source>信頼性係数は項目が 2 つ以上で定義されます</source>
        <translation>Reliability coefficients require at least two items</translation>
    </message>
    <message>
        <source>標準化した信頼性係数は項目が 2 つ以上で定義されます</source>
        <translation>Standardized reliability coefficients require at least two items</translation>
    </message>
    <message>
        <source>信頼性係数は尺度得点の分散が正のときに定義されます</source>
        <translation>Reliability coefficients are defined only when the variance of the scale score is positive</translation>
    </message>
    <message>
        <source>標準化した信頼性係数は尺度得点の分散が正のときに定義されます</source>
        <translation>Standardized reliability coefficients are defined only when the variance of the scale score is positive</translation>
    </message>
    <message>
        <source>行列が特異 (または正定値でない) ため、λ6 は定義されません</source>
        <translation>λ6 is undefined: the matrix is singular (or not positive definite)</translation>
    </message>
    <message>
        <source>標準化した行列が特異 (または正定値でない) ため、λ6 は定義されません</source>
        <translation>Standardized λ6 is undefined: the correlation matrix is singular (or not positive definite)</translation>
    </message>
    <message>
        <source>行列が半正定値でないため、GLB は定義されません</source>
        <translation>The GLB is undefined: the matrix is not positive semidefinite</translation>
    </message>
    <message>
        <source>標準化した行列が半正定値でないため、GLB は定義されません</source>
        <translation>The standardized GLB is undefined: the correlation matrix is not positive semidefinite</translation>
    </message>
    <message>
        <source>半正定値計画 (CSDP) が解けなかったため、GLB は定義されません (戻り値 %1)</source>
        <translation>The GLB is undefined: the semidefinite program (CSDP) could not be solved (return code %1)</translation>
    </message>
    <message>
        <source>標準化した半正定値計画 (CSDP) が解けなかったため、GLB は定義されません (戻り値 %1)</source>
        <translation>The standardized GLB is undefined: its semidefinite program (CSDP) could not be solved (return code %1)</translation>
    </message>
    <message>
        <source>分散が 0 の項目があるため、標準化した係数と主成分は定義されません</source>
        <translation>Standardized coefficients and principal components are undefined: an item has zero variance</translation>
    </message>
    <message>
        <source>観測数が分からないため、ω と α係数 (Duhachek) の信頼区間は求めません</source>
        <translation>The number of observations is unknown, so no confidence intervals are given for ω and Cronbach&apos;s alpha (Duhachek)</translation>
    </message>
    <message>
        <source>ω: ωには3項目以上が必要です</source>
        <translation>ω: ω requires at least three items</translation>
    </message>
    <message>
        <source>ω: 共分散行列に数値でない値があります</source>
        <translation>ω: the covariance matrix holds values that are not numbers</translation>
    </message>
    <message>
        <source>ω: 分散が0の項目があります</source>
        <translation>ω: an item has zero variance</translation>
    </message>
    <message>
        <source>ω: 共分散行列が正定値ではありません</source>
        <translation>ω: the covariance matrix is not positive definite</translation>
    </message>
    <message>
        <source>ω: ωの推定が収束しませんでした</source>
        <translation>ω: the estimation of ω did not converge</translation>
    </message>
    <message>
        <source>ω: 不適解</source>
        <translation>ω: improper solution (Heywood case)</translation>
    </message>
    <message>
        <source>ブートストラップ: %1 は %2 回のうち %3 回で定義されないため、定義された %4 回から区間を求めました</source>
        <translation>Bootstrap: %1 was undefined in %3 of %2 resamples; the interval is based on the %4 resamples in which it was defined</translation>
    </message>
    <message>
        <source>ブートストラップ: %1 は %2 回のうち %3 回で定義されないため、区間を求めません</source>
        <translation>Bootstrap: %1 was undefined in %3 of %2 resamples; no interval is given</translation>
    </message>
    <message>
        <source>%1の下限 %2 と上限 %3 は信頼性係数の範囲 (0 ～ 1) の外にあります (計算のまま示します)</source>
        <translation>The lower limit %2 and the upper limit %3 of %1 lie outside the range of a reliability coefficient (0 to 1); shown as computed</translation>
    </message>
    <message>
        <source>%1の下限 %2 は信頼性係数の範囲 (0 ～ 1) の外にあります (計算のまま示します)</source>
        <translation>The lower limit %2 of %1 lies outside the range of a reliability coefficient (0 to 1); shown as computed</translation>
    </message>
    <message>
        <source>%1の上限 %3 は信頼性係数の範囲 (0 ～ 1) の外にあります (計算のまま示します)</source>
        <translation>The upper limit %3 of %1 lies outside the range of a reliability coefficient (0 to 1); shown as computed</translation>
    </message>
    <message>
        <source>項目「%1」と「%2」の両方に答えた回答者が少なすぎるため、行列全体を要する係数は定義されません</source>
        <translation>Too few respondents answered both items “%1” and “%2”: the coefficients that need the whole matrix are undefined</translation>
    </message>
    <message>
        <source>項目「%1」の回答が少なすぎるため、行列全体を要する係数は定義されません</source>
        <translation>Item “%1” has too few answers: the coefficients that need the whole matrix are undefined</translation>
    </message>
    <message>
        <source>ペアワイズの共分散行列が半正定値でないため、λ6、GLB と ω は定義されません</source>
        <translation>The pairwise covariance matrix is not positive semidefinite: λ6, GLB and ω are undefined</translation>
    </message>
    <message>
        <source>完全情報最尤法の推定が収束しませんでした</source>
        <translation>The full-information maximum likelihood estimation did not converge</translation>
    </message>
    <message>
        <source>どの項目にも答えた回答者がいません</source>
        <translation>No respondent answered any item</translation>
    </message>
    <message>
        <source>完全情報最尤法の 1 因子モデルに不適解 (残差分散が 0 以下) があるため、ω の区間は求めません</source>
        <translation>The full-information one-factor model is an improper solution (a residual variance at or below 0): no interval of ω</translation>
    </message>
    <message>
        <source>一因子モデルは項目が %1 つでは自由度がないため、適合度は定義されません</source>
        <translation>The one-factor model of %1 items has no degrees of freedom: its fit is undefined</translation>
    </message>
    <message>
        <source>一因子モデルの適合が悪く (CFI = %1, RMSEA = %2, SRMR = %3)、項目は一因子でない可能性があります: 階層的 ω (ωh) を参照してください</source>
        <translation>The one-factor model fits poorly (CFI = %1, RMSEA = %2, SRMR = %3): the items may not measure one factor; see omega hierarchical (ωh)</translation>
    </message>
    <message>
        <source>項目が %1 つのため、項目を削除したときの ω は定義されません (2 項目では一因子を識別できません)</source>
        <translation>With %1 items, ω if an item is deleted is undefined (two items cannot identify one factor)</translation>
    </message>
    <message>
        <source>階層的 ω には 2 つ以上の因子と因子より多い項目が必要です (項目 %1, 因子 %2)</source>
        <translation>Omega hierarchical needs two factors or more and more items than factors (%1 items, %2 factors)</translation>
    </message>
    <message>
        <source>階層的 ω: 因子が 2 つのため、一般因子への負荷量を等しいとしました</source>
        <translation>Omega hierarchical: with two factors, their loadings on the general factor are taken as equal</translation>
    </message>
    <message>
        <source>階層的 ω: オブリミン回転が %1 回の反復で収束しませんでした</source>
        <translation>Omega hierarchical: the oblimin rotation did not converge in %1 iterations</translation>
    </message>
    <message>
        <source>階層的 ω: 項目 %1 の独自性が下限の 0.005 にあります</source>
        <translation>Omega hierarchical: the uniqueness of item %1 is at its lower bound of 0.005</translation>
    </message>
    <message>
        <source>項目 %1 の残差分散が 0 以下です (不適解)</source>
        <translation>The residual variance of item %1 is zero or below (improper solution)</translation>
    </message>
    <message>
        <source>行列が正定値でないか、数値でない値または分散が 0 の項目があるため、モデルを推定できません</source>
        <translation>The model cannot be estimated: the matrix is not positive definite, holds values that are not numbers, or has an item with zero variance</translation>
    </message>
    <message>
        <source>観測数が分からないため、モデルの適合度は求めません</source>
        <translation>The number of observations is unknown, so the model&apos;s fit is not given</translation>
    </message>
    <message>
        <source>モデルの推定が収束しませんでした</source>
        <translation>The estimation of the model did not converge</translation>
    </message>
    <message>
        <source>一因子モデル</source>
        <translation>one-factor model</translation>
    </message>
    <message>
        <source>Schmid–Leiman (探索的)</source>
        <translation>Schmid–Leiman (exploratory)</translation>
    </message>
    <message>
        <source>双因子モデル</source>
        <translation>bifactor model</translation>
    </message>
    <message>
        <source>高次因子モデル</source>
        <translation>higher-order model</translation>
    </message>
    <message>
        <source>順序α係数、順序λ2、順序λ6、順序GLB と潜在反応のω は、回答の背後にある連続的な潜在反応の信頼性であり、項目を合計した尺度得点の信頼性ではありません</source>
        <translation>Ordinal alpha, λ2, λ6, GLB and ω of the latent responses are the reliability of the continuous latent responses behind the answers, not of the scale score summed from the items</translation>
    </message>
    <message>
        <source>カテゴリカルω は、観測された尺度得点 (項目の合計) の尺度での信頼性です</source>
        <translation>Categorical ω is the reliability on the scale of the observed scale score (the sum of the items)</translation>
    </message>
    <message>
        <source>%1 は回答が 1 種類だけのため、ポリコリック相関が定義されず、順序尺度の係数から除きます</source>
        <translation>%1 has one answer only: its polychoric correlations are undefined and the ordinal coefficients leave it out</translation>
    </message>
    <message>
        <source>%1 と %2 のポリコリック相関は境界 (±0.9999) にあり、標準誤差は求めません</source>
        <translation>The polychoric correlation of %1 and %2 lies at the bound (±0.9999); it has no standard error</translation>
    </message>
    <message>
        <source>%1 と %2 の分割表の空のセルを 0.5 と数えました</source>
        <translation>The empty cells of the table of %1 and %2 were counted as 0.5</translation>
    </message>
    <message>
        <source>順序尺度の係数には回答が 2 種類以上の項目が 2 つ以上必要です</source>
        <translation>The ordinal coefficients need two items or more with two answers or more</translation>
    </message>
    <message>
        <source>カテゴリカルω と潜在反応のω には回答が 2 種類以上の項目が 3 つ以上必要です</source>
        <translation>Categorical ω and ω of the latent responses need three items or more with two answers or more</translation>
    </message>
    <message>
        <source>%1 と %2 のポリコリック相関の漸近分散が正でないため、1因子モデル (DWLS) を推定しません</source>
        <translation>The asymptotic variance of the polychoric correlation of %1 and %2 is not positive: the one-factor model (DWLS) is not fitted</translation>
    </message>
    <message>
        <source>1因子モデル (DWLS) の推定が収束しなかったため、カテゴリカルω は求めません</source>
        <translation>The one-factor model (DWLS) did not converge: no categorical ω</translation>
    </message>
    <message>
        <source>%1 の因子負荷量の大きさが 1 以上 (不適解) のため、カテゴリカルω は定義されません</source>
        <translation>The loading of %1 is 1 or more in size (an improper solution): categorical ω is undefined</translation>
    </message>
</context>
<context>
    <name>alphacalc::OrdinalBlock</name>
    <message>
        <source>順序尺度の係数 (ポリコリック相関)</source>
        <translation>Ordinal coefficients (polychoric)</translation>
    </message>
    <message>
        <source>回答をカテゴリとみなし、ポリコリック相関から順序α係数、カテゴリカルω などを求めます (回答が 10 種類までの項目)</source>
        <translation>Takes the answers as categories: ordinal alpha, categorical ω and more from the polychoric correlations (items of at most 10 answers)</translation>
    </message>
    <message>
        <source>計算中…</source>
        <translation>Computing…</translation>
    </message>
    <message>
        <source>%1 ～ %2</source>
        <translation>%1 to %2</translation>
    </message>
</context>
<context>
    <name>alphacalc::PrinterChannel</name>
    <message>
        <source>プリンタ %1 が見つかりません</source>
        <translation>Printer %1 not found</translation>
    </message>
    <message>
        <source>印刷を開始できません</source>
        <translation>Cannot start printing</translation>
    </message>
    <message>
        <source>印刷を続けられません</source>
        <translation>Cannot continue printing</translation>
    </message>
    <message>
        <source>印刷を終了できません</source>
        <translation>Cannot finish printing</translation>
    </message>
    <message>
        <source>デフォルト プリンタが存在しません</source>
        <translation>There is no default printer</translation>
    </message>
</context>
<context>
    <name>alphacalc::RecoveryFolder</name>
    <message>
        <source>%1: フォルダーを作れません</source>
        <translation>%1: cannot make the folder</translation>
    </message>
    <message>
        <source>フォルダーに書き込めません</source>
        <translation>cannot write in the folder</translation>
    </message>
    <message>
        <source>ロックできません</source>
        <translation>cannot lock</translation>
    </message>
</context>
<context>
    <name>alphacalc::RecoveryKeeper</name>
    <message>
        <source>前回終了時に保存されていない入力があります。復元しますか？</source>
        <translation>When the program last ended, a worksheet held input that was not saved. Restore it?</translation>
    </message>
    <message>
        <source>復元用のコピー: %1 保存、変数 %2、データ %3 件</source>
        <translation>Recovery copy: saved %1, variables: %2, observations: %3</translation>
    </message>
    <message>
        <source>（%1 件のうち %2 件目）</source>
        <translation> (%2 of %1)</translation>
    </message>
    <message>
        <source>前回終了時の入力を復元できません。復元用のコピーが壊れています。
コピーは次のファイルに残してあります:
</source>
        <translation>The input of the last session cannot be restored: its recovery copy is damaged.
The copy is kept in this file:
</translation>
    </message>
    <message>
        <source>壊れた復元用のコピーの名前を変えられません: </source>
        <translation>Cannot rename the damaged recovery copy: </translation>
    </message>
    <message>
        <source>復元用のコピーを読み込めません: </source>
        <translation>Cannot read the recovery copy: </translation>
    </message>
    <message>
        <source>復元用のコピーを書き込めません: </source>
        <translation>Cannot write the recovery copy: </translation>
    </message>
</context>
<context>
    <name>alphacalc::ScaleDefinitions</name>
    <message>
        <source>%1 番目の尺度</source>
        <translation>Scale no. %1</translation>
    </message>
</context>
<context>
    <name>alphacalc::ScaleEditor</name>
    <message>
        <source>尺度の定義...</source>
        <translation>Define scales...</translation>
    </message>
    <message>
        <source>尺度の定義</source>
        <translation>Define scales</translation>
    </message>
    <message>
        <source>尺度を追加</source>
        <translation>Add scale</translation>
    </message>
    <message>
        <source>尺度を削除</source>
        <translation>Delete scale</translation>
    </message>
    <message>
        <source>尺度 (名前はダブルクリックで変更)</source>
        <translation>Scales (double-click a name to rename)</translation>
    </message>
    <message>
        <source>項目</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>逆転</source>
        <translation>Reversed</translation>
    </message>
    <message>
        <source>項目を削除</source>
        <translation>Remove item</translation>
    </message>
    <message>
        <source>尺度の項目</source>
        <translation>Items of the scale</translation>
    </message>
    <message>
        <source>← 項目を追加</source>
        <translation>← Add items</translation>
    </message>
    <message>
        <source>変数ラベル</source>
        <translation>Variable labels</translation>
    </message>
    <message>
        <source>空のセルがある観測は尺度ごとに除く (リストワイズ)</source>
        <translation>Leave out observations with empty cells, scale by scale (listwise)</translation>
    </message>
    <message>
        <source>尺度得点は項目の合計 (既定は平均)</source>
        <translation>Scale score is the sum of the items (default: mean)</translation>
    </message>
    <message>
        <source>開く...</source>
        <translation>Open...</translation>
    </message>
    <message>
        <source>保存...</source>
        <translation>Save...</translation>
    </message>
    <message>
        <source>尺度ごとの分析</source>
        <translation>Analysis by scale</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>チェックすると (最大値 + 最小値) − 値 として得点します</source>
        <translation>Check to score the item as (maximum + minimum) − value</translation>
    </message>
    <message>
        <source>尺度%1</source>
        <translation>Scale %1</translation>
    </message>
    <message>
        <source>尺度の定義を開く</source>
        <translation>Open scale definitions</translation>
    </message>
    <message>
        <source>尺度の定義 (*.keys;*.txt)|*.keys;*.txt|すべてのファイル (*)|*</source>
        <translation>Scale definitions (*.keys;*.txt)|*.keys;*.txt|All files (*)|*</translation>
    </message>
    <message>
        <source>いまの尺度の定義をファイルの定義で置き換えますか？</source>
        <translation>Replace the current scale definitions with those in the file?</translation>
    </message>
    <message>
        <source>尺度の定義の保存</source>
        <translation>Save scale definitions</translation>
    </message>
    <message>
        <source>尺度の定義 (*.keys)|*.keys|テキスト (*.txt)|*.txt</source>
        <translation>Scale definitions (*.keys)|*.keys|Text (*.txt)|*.txt</translation>
    </message>
</context>
<context>
    <name>alphacalc::ScaleModels</name>
    <message>
        <source>χ²</source>
        <translation>χ²</translation>
    </message>
    <message>
        <source>自由度</source>
        <translation>df</translation>
    </message>
    <message>
        <source>p 値</source>
        <translation>p</translation>
    </message>
    <message>
        <source>RMSEA の 90% 信頼区間 (下限)</source>
        <translation>RMSEA 90% CI (lower)</translation>
    </message>
    <message>
        <source>RMSEA の 90% 信頼区間 (上限)</source>
        <translation>RMSEA 90% CI (upper)</translation>
    </message>
    <message>
        <source>p 値 (RMSEA ≤ 0.05)</source>
        <translation>p (RMSEA ≤ 0.05)</translation>
    </message>
    <message>
        <source>双因子モデルには尺度が 2 つ以上必要です (尺度 %1)</source>
        <translation>The bifactor model needs two scales or more (scales: %1)</translation>
    </message>
    <message>
        <source>高次因子モデルには尺度が 3 つ以上必要です (尺度 %1)</source>
        <translation>The higher-order model needs three scales or more (scales: %1)</translation>
    </message>
    <message>
        <source>%1: 不適解 (項目 %2 の残差分散が 0 です。0 に固定して推定しました)</source>
        <translation>%1: improper solution (the residual variance of item %2 is 0; estimated with it fixed at 0)</translation>
    </message>
    <message>
        <source>%1の適合がよくありません (CFI = %2, RMSEA = %3, SRMR = %4; 目安は CFI ≥ 0.95, RMSEA ≤ 0.08, SRMR ≤ 0.08)</source>
        <translation>%1: poor fit (CFI = %2, RMSEA = %3, SRMR = %4; guidelines CFI ≥ 0.95, RMSEA ≤ 0.08, SRMR ≤ 0.08)</translation>
    </message>
    <message>
        <source>%1: 共分散行列が正定値でない (または分散が 0 の項目がある) ため、当てはめられません</source>
        <translation>%1: not fitted, as the covariance matrix is not positive definite (or an item has no variance)</translation>
    </message>
    <message>
        <source>%1: 観測数が分からないため、適合度は求めません</source>
        <translation>%1: no fit indices, as the number of observations is unknown</translation>
    </message>
    <message>
        <source>%1: 推定が収束しませんでした</source>
        <translation>%1: the estimation did not converge</translation>
    </message>
    <message>
        <source>%1: 項目 %2 が複数の尺度にあるため、当てはめません</source>
        <translation>%1: not fitted, as item %2 is in more than one scale</translation>
    </message>
    <message>
        <source>%1: すべての尺度の項目がそろった観測が 2 つ未満のため、当てはめません</source>
        <translation>%1: not fitted, as fewer than two observations have every scale&apos;s items</translation>
    </message>
    <message>
        <source>双因子モデル</source>
        <translation>Bifactor model</translation>
    </message>
    <message>
        <source>一般因子がすべての項目に、尺度の因子がその尺度の項目に負荷し、因子はすべて直交 (最尤法、因子の分散 1)</source>
        <translation>a general factor on every item and a factor per scale on its items, all orthogonal (maximum likelihood, factor variances 1)</translation>
    </message>
    <message>
        <source>ω_h (双因子モデル)</source>
        <translation>ω_h (bifactor model)</translation>
    </message>
    <message>
        <source>ω total (双因子モデル)</source>
        <translation>ω total (bifactor model)</translation>
    </message>
    <message>
        <source>ECV (一般因子の共通分散の割合)</source>
        <translation>ECV (general factor&apos;s share of the common variance)</translation>
    </message>
    <message>
        <source>尺度の ω_h (双因子モデル)</source>
        <translation>Scale&apos;s ω_h (bifactor model)</translation>
    </message>
    <message>
        <source>一般因子の負荷量</source>
        <translation>General factor loading</translation>
    </message>
    <message>
        <source>尺度の因子の負荷量</source>
        <translation>Scale factor loading</translation>
    </message>
    <message>
        <source>残差分散</source>
        <translation>Residual variance</translation>
    </message>
    <message>
        <source>高次因子モデル</source>
        <translation>Higher-order model</translation>
    </message>
    <message>
        <source>尺度ごとの因子と、それらに負荷する二次因子 (最尤法、因子の分散 1)</source>
        <translation>a factor per scale and a second-order factor over them (maximum likelihood, factor variances 1)</translation>
    </message>
    <message>
        <source>ω_ho (高次因子モデル、二次因子)</source>
        <translation>ω_ho (higher-order model, second-order factor)</translation>
    </message>
    <message>
        <source>ω total (高次因子モデル)</source>
        <translation>ω total (higher-order model)</translation>
    </message>
    <message>
        <source>尺度の ω (高次因子モデル)</source>
        <translation>Scale&apos;s ω (higher-order model)</translation>
    </message>
    <message>
        <source>二次因子の負荷量</source>
        <translation>Second-order loading</translation>
    </message>
    <message>
        <source>観測数 (すべての尺度の項目がそろった観測)</source>
        <translation>Observations (with every scale&apos;s items)</translation>
    </message>
    <message>
        <source>残差相関の大きい項目対</source>
        <translation>Largest residual correlation</translation>
    </message>
    <message>
        <source>尺度</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>項目</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>注 ＝</source>
        <translation>Notes =</translation>
    </message>
</context>
<context>
    <name>alphacalc::ScaleModelsView</name>
    <message>
        <source>双因子モデルと高次因子モデルを推定しています…</source>
        <translation>Fitting the bifactor and higher-order models…</translation>
    </message>
    <message>
        <source>双因子モデルと高次因子モデルの推定に失敗しました</source>
        <translation>The bifactor and higher-order models could not be fitted</translation>
    </message>
    <message>
        <source>ω_h (一般因子)</source>
        <translation>ω_h (general factor)</translation>
    </message>
    <message>
        <source>ω_ho (二次因子)</source>
        <translation>ω_ho (second-order factor)</translation>
    </message>
    <message>
        <source>観測数</source>
        <translation>Observations</translation>
    </message>
    <message>
        <source>あり</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>None</translation>
    </message>
    <message>
        <source>不適解</source>
        <translation>Improper solution</translation>
    </message>
    <message>
        <source>RMSEA の 90% 信頼区間</source>
        <translation>RMSEA 90% CI</translation>
    </message>
</context>
<context>
    <name>alphacalc::ScalesWindow</name>
    <message>
        <source>尺度ごとの分析</source>
        <translation>Analysis by scale</translation>
    </message>
    <message>
        <source>ダブルクリックでその尺度の項目分析を開きます</source>
        <translation>Double-click to open the item analysis of the scale</translation>
    </message>
    <message>
        <source>尺度</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>尺度得点の相関</source>
        <translation>Scale correlations</translation>
    </message>
    <message>
        <source>希薄化を修正した相関</source>
        <translation>Disattenuated correlations</translation>
    </message>
    <message>
        <source>項目と尺度得点の相関</source>
        <translation>Item-scale correlations</translation>
    </message>
    <message>
        <source>項目分析...</source>
        <translation>Item analysis...</translation>
    </message>
    <message>
        <source>得点を列に追加</source>
        <translation>Add scores as columns</translation>
    </message>
    <message>
        <source>得点を保存...</source>
        <translation>Save scores...</translation>
    </message>
    <message>
        <source>表をコピー</source>
        <translation>Copy table</translation>
    </message>
    <message>
        <source>保存...</source>
        <translation>Save...</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>%1 尺度, 観測 %2, 尺度得点は項目の平均</source>
        <translation>%1 scales, %2 observations, scale score = mean of the items</translation>
    </message>
    <message>
        <source>%1 尺度, 観測 %2, 尺度得点は項目の合計</source>
        <translation>%1 scales, %2 observations, scale score = sum of the items</translation>
    </message>
    <message>
        <source>逆転した項目 ((最大値 + 最小値) − 値, 最大値 + 最小値 = %1): %2</source>
        <translation>Reversed items ((maximum + minimum) − value, maximum + minimum = %1): %2</translation>
    </message>
    <message>
        <source>項目分析 — %1</source>
        <translation>Item analysis — %1</translation>
    </message>
    <message>
        <source>Excel ブック</source>
        <translation>Excel workbook</translation>
    </message>
    <message>
        <source>尺度得点の保存</source>
        <translation>Save scale scores</translation>
    </message>
    <message>
        <source>尺度ごとの分析の保存</source>
        <translation>Save analysis by scale</translation>
    </message>
    <message>
        <source>双因子・高次因子モデル</source>
        <translation>Bifactor and higher-order models</translation>
    </message>
    <message>
        <source>文書に保存...</source>
        <translation>Save as document...</translation>
    </message>
    <message>
        <source>文書の保存</source>
        <translation>Save document</translation>
    </message>
    <message>
        <source>欠測値:</source>
        <translation>Missing values:</translation>
    </message>
</context>
<context>
    <name>alphacalc::TFRdCov</name>
    <message>
        <source>共分散行列の入力</source>
        <translation>Covariance matrix input</translation>
    </message>
    <message>
        <source>OKをクリックして下さい</source>
        <translation>Click OK to begin</translation>
    </message>
    <message>
        <source>入力データファイル</source>
        <translation>Input data file</translation>
    </message>
    <message>
        <source>出力ファイル</source>
        <translation>Output file</translation>
    </message>
    <message>
        <source>計算中です</source>
        <translation>Calculating...</translation>
    </message>
    <message>
        <source>MsgLabel</source>
        <translation>MsgLabel</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>alphacalc::TFRdRawDt</name>
    <message>
        <source>変数値の設定</source>
        <translation>Raw data</translation>
    </message>
    <message>
        <source>追加（データ）</source>
        <translation>Add case</translation>
    </message>
    <message>
        <source>終  了</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>削除（データ）</source>
        <translation>Delete case</translation>
    </message>
    <message>
        <source>計  算</source>
        <translation>Calculate</translation>
    </message>
    <message>
        <source>印  刷</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>追加（変数）</source>
        <translation>Add variable</translation>
    </message>
    <message>
        <source>削除（変数）</source>
        <translation>Delete variable</translation>
    </message>
    <message>
        <source>テキストファイル入力</source>
        <translation>Import text file</translation>
    </message>
    <message>
        <source>CSVファイル読み込み</source>
        <translation>Open CSV file</translation>
    </message>
    <message>
        <source>CSVファイル保存</source>
        <translation>Save CSV file</translation>
    </message>
    <message>
        <source>%1 — %2 (%3 変数, %4 観測)</source>
        <translation>%1 — %2 (variables: %3, observations: %4)</translation>
    </message>
    <message>
        <source>計算結果の出力用ファイル</source>
        <translation>Report file</translation>
    </message>
    <message>
        <source>入力ファイル</source>
        <translation>Input file</translation>
    </message>
    <message>
        <source>ファイル名</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>データファイルを開く...</source>
        <translation>Open data file...</translation>
    </message>
    <message>
        <source>データファイルに保存...</source>
        <translation>Save as data file...</translation>
    </message>
    <message>
        <source>|すべてのファイル (*)|*</source>
        <translation>|All files (*)|*</translation>
    </message>
    <message>
        <source>シートの選択</source>
        <translation>Select sheet</translation>
    </message>
    <message>
        <source>読み込むシートを選んでください。</source>
        <translation>Select the sheet to read.</translation>
    </message>
    <message>
        <source>Excel ブック</source>
        <translation>Excel workbook</translation>
    </message>
    <message>
        <source>CSV files</source>
        <translation>CSV files</translation>
    </message>
    <message>
        <source>変数 %1</source>
        <translation>Var %1</translation>
    </message>
    <message>
        <source> 変数ラベル</source>
        <translation> Label</translation>
    </message>
    <message>
        <source>%1番目</source>
        <translation>%1</translation>
    </message>
</context>
<context>
    <name>alphacalc::TFSelOutDev</name>
    <message>
        <source>SelOutDev</source>
        <translation>Output device</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>Printer</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
</context>
<context>
    <name>alphacalc::TForm1</name>
    <message>
        <source>Form1</source>
        <translation>alphacalc</translation>
    </message>
    <message>
        <source>計算（共分散行列）</source>
        <translation>Calculate (covariance matrix)</translation>
    </message>
    <message>
        <source>計算（変数値）</source>
        <translation>Calculate (raw data)</translation>
    </message>
    <message>
        <source>終&#x3000;了</source>
        <translation>Exit</translation>
    </message>
</context>
<context>
    <name>alphacalc::WorksheetFiles</name>
    <message>
        <source>CSV ファイルの行または列が多すぎて、ワークシートに入りません</source>
        <translation>The CSV file has more rows or columns than the worksheet can hold</translation>
    </message>
    <message>
        <source>第 %1 変数のラベル</source>
        <translation>The label of variable %1</translation>
    </message>
    <message>
        <source>%1 番目 - 第 %2 変数</source>
        <translation>Observation %1, variable %2</translation>
    </message>
    <message>
        <source>%1に文字 0x1A (Ctrl+Z) があります: CSV ファイルはこの文字で終わってしまうため、保存しません</source>
        <translation>%1 holds the character 0x1A (Ctrl+Z): a CSV file would end at it, so it is not saved</translation>
    </message>
    <message>
        <source>変数の数 %1 に対して、変数ラベルの行が %2 行しかありません</source>
        <translation>%1 variables, but only %2 lines of variable labels</translation>
    </message>
    <message>
        <source>データの行が多すぎます</source>
        <translation>Too many lines of data</translation>
    </message>
    <message>
        <source>%1 番目のデータの行に 変数 %2 の値がありません</source>
        <translation>Data line %1 has no value of variable %2</translation>
    </message>
</context>
</TS>
