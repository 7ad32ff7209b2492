<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>Figures</name>
    <message>
        <source>%1 通りの折半%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (標本)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>α係数の %1% 信頼区間 (Feldt)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>α係数の %1% 信頼区間 (Duhachek)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duhachek (漸近)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ωの %1% 信頼区間 (デルタ法)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不適解 (区間なし)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>デルタ法</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>項目数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>観測数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>除外した観測数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>クロンバックのα係数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>標準化α係数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>項目間相関の平均</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>尺度得点の平均</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>尺度得点の標準偏差</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>λ1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>λ2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>α係数 (λ3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>λ4 (折半係数の最大)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>λ5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>λ6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>折半係数の最大</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>折半係数の最小 (β)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>折半係数の平均</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GLB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ω (全体)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (不適解)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>平均値</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>標準偏差</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>項目-全体 r</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修正済み r</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>削除時α係数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>削除時標準化α</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>削除時ω</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>削除時λ2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>削除時λ6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>削除時GLB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第1主成分負荷</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ω負荷量</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>残差分散</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>項目</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>逆転</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ブートストラップ (%1 回, パーセンタイル法)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ブートストラップ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 下限</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 上限</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>尺度得点 (%1) の%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>項目の平均</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>項目の合計</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>平均</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>欠測</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ItemReport</name>
    <message>
        <source>信頼性係数 ＝</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>素点</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>標準化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>折半の数 = </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (すべての折半)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (標本)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ブートストラップ信頼区間 (%1 回, シード %2, %3%) ＝</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>項目ごとの信頼性 ＝</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>逆転した項目 ＝</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>なし</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回答の分布 (割合) ＝</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  (値が 10 種類を超えます)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>注 ＝</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>項目分析 ＝</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>項目統計量 ＝</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>逆転項目の可能性 (第1主成分の負荷量が負) ＝</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>削除するとα係数が上がる項目 (削除時α係数) ＝</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ScaleReport</name>
    <message>
        <source>尺度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>得点の平均</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>得点の標準偏差</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ScaleScores</name>
    <message>
        <source>ワークシートの観測の数が分析したときと違います (分析 %1, いま %2)。尺度ごとの分析をやり直してください</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>alphacalc::ChoiceDialog</name>
    <message>
        <source>キャンセル</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>alphacalc::Errors</name>
    <message>
        <source>不正な浮動小数点数演算命令</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0 による浮動小数点数除算</source>
        <translation>Floating-point division by zero</translation>
    </message>
    <message>
        <source>浮動小数点数のオーバーフロー</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>alphacalc::ItemAnalysisWindow</name>
    <message>
        <source>%1 のパーセンタイル区間を求めます</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>alphacalc::Notes</name>
    <message>
        <source>項目が %1 を超えるため、α係数のほかの信頼性係数は計算しません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>項目が %1 を超えるため、折半係数、GLB、ω と項目を削除したときの λ6、ω、GLB は計算しません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>項目が %1 を超えるため、項目を削除したときの ω と GLB は計算しません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信頼性係数は項目が 2 つ以上で定義されます</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>標準化した信頼性係数は項目が 2 つ以上で定義されます</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信頼性係数は尺度得点の分散が正のときに定義されます</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>標準化した信頼性係数は尺度得点の分散が正のときに定義されます</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>行列が特異 (または正定値でない) ため、λ6 は定義されません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>標準化した行列が特異 (または正定値でない) ため、λ6 は定義されません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>行列が半正定値でないため、GLB は定義されません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>標準化した行列が半正定値でないため、GLB は定義されません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>半正定値計画 (CSDP) が解けなかったため、GLB は定義されません (戻り値 %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>標準化した半正定値計画 (CSDP) が解けなかったため、GLB は定義されません (戻り値 %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分散が 0 の項目があるため、標準化した係数と主成分は定義されません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>観測数が分からないため、ω と α係数 (Duhachek) の信頼区間は求めません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ω: ωには3項目以上が必要です</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ω: 共分散行列に数値でない値があります</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ω: 分散が0の項目があります</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ω: 共分散行列が正定値ではありません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ω: ωの推定が収束しませんでした</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ω: 不適解</source>
        <translation>ω: improper solution (Heywood case)</translation>
    </message>
    <message>
        <source>ブートストラップ: %1 は %2 回のうち %3 回で定義されないため、定義された %4 回から区間を求めました</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ブートストラップ: %1 は %2 回のうち %3 回で定義されないため、区間を求めません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1の下限 %2 と上限 %3 は信頼性係数の範囲 (0 ～ 1) の外にあります (計算のまま示します)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1の下限 %2 は信頼性係数の範囲 (0 ～ 1) の外にあります (計算のまま示します)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1の上限 %3 は信頼性係数の範囲 (0 ～ 1) の外にあります (計算のまま示します)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>alphacalc::PrinterChannel</name>
    <message>
        <source>プリンタ %1 が見つかりません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>印刷を開始できません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>印刷を続けられません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>印刷を終了できません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>デフォルト プリンタが存在しません</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>alphacalc::RecoveryKeeper</name>
    <message>
        <source>前回終了時に保存されていない入力があります。復元しますか？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>復元用のコピー: %1 保存、変数 %2、データ %3 件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（%1 件のうち %2 件目）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>前回終了時の入力を復元できません。復元用のコピーが壊れています。
コピーは次のファイルに残してあります:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>壊れた復元用のコピーの名前を変えられません: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>復元用のコピーを読み込めません: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>復元用のコピーを書き込めません: </source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>入力データファイル</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>出力ファイル</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>計算中です</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MsgLabel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>alphacalc::TFRdRawDt</name>
    <message>
        <source>変数値の設定</source>
        <translation>Variable values</translation>
    </message>
    <message>
        <source>追加（データ）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>終  了</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>削除（データ）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>計  算</source>
        <translation>Calculate</translation>
    </message>
    <message>
        <source>印  刷</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>追加（変数）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>削除（変数）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>テキストファイル入力</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSVファイル読み込み</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSVファイル保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 — %2 (%3 変数, %4 観測)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>計算結果の出力用ファイル</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>入力ファイル</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイル名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>データファイルを開く...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>データファイルに保存...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>|すべてのファイル (*)|*</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>シートの選択</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>読み込むシートを選んでください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Excel ブック</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV files</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>alphacalc::TFSelOutDev</name>
    <message>
        <source>SelOutDev</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Printer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>alphacalc::TForm1</name>
    <message>
        <source>Form1</source>
        <translation type="unfinished"></translation>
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
</TS>
